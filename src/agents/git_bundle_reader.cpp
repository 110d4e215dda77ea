/*
 * Turns a git bundle held in memory into an archive listing. The header lines lead to the pack,
 * whose objects are inflated one after another, with deltas applied to objects that came before
 * them; the trees are then walked from the commits to find names for the blobs. Objects stay in
 * pack order, and the lookup tables hold indexes into that one list. A pack that fails at any
 * object gives no members, only the problem.
 */
#include "agents/git_bundle_reader.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace GitBundleReader {
namespace {

using ArchiveReader::Listing;
using ArchiveReader::Problem;

// A pack's object types, as its headers number them.
enum class Type { unknown = 0, commit = 1, tree = 2, blob = 3, tag = 4, offsetDelta = 6, idDelta = 7 };

// The type is the resolved one: a delta takes its base's type, so offsetDelta and idDelta are
// never stored here.
struct Object {
    Type type = Type::unknown; // unknown: a delta on a base the bundle lacks
    QByteArray content; // for such a delta, the bytes it adds
    QByteArray id; // known objects only
};

// Big-endian. The caller makes sure that four bytes follow `at`.
quint32 be32(QByteArrayView bytes, qsizetype at)
{
    quint32 value = 0;
    for (qsizetype i = 0; i < 4; ++i)
        value = value << 8 | uchar(bytes[at + i]);
    return value;
}

// One of a delta's two sizes, little-endian in groups of seven bits.
std::optional<quint64> deltaSize(QByteArrayView delta, qsizetype& at)
{
    quint64 value = 0;
    // The bytes 0x91 0x2E give 17 + (46 << 7) = 5905. Input that ends while the high bit still
    // asks for more gives none.
    for (int shift = 0; at < delta.size() && shift < 64; shift += 7) {
        const uchar c = uchar(delta[at++]);
        value |= quint64(c & 0x7F) << shift;
        if (!(c & 0x80))
            return value;
    }
    return std::nullopt;
}

// A delta's result on `base`, within `limit` bytes; with no base, the bytes
// the delta adds, a line break where it would copy from the base. None when
// the delta doesn't fit its base.
std::optional<QByteArray> applyDelta(std::optional<QByteArrayView> base, QByteArrayView delta, qsizetype limit)
{
    qsizetype at = 0;
    const std::optional<quint64> baseSize = deltaSize(delta, at);
    const std::optional<quint64> size = deltaSize(delta, at);
    // Both sizes are checked before any output is built, so a delta made for another base stops
    // here.
    if (!baseSize || !size || *size > quint64(limit) || (base && *baseSize != quint64(base->size())))
        return std::nullopt;
    QByteArray out;
    while (at < delta.size()) {
        const uchar op = uchar(delta[at++]);
        // A copy from the base: the low four bits tell which offset bytes follow, the next three
        // which length bytes, and absent ones count as zero. 0x91 0x0A 0x05 copies 5 bytes from
        // offset 10.
        if (op & 0x80) {
            quint64 offset = 0;
            quint64 length = 0;
            for (int i = 0; i < 7; ++i) {
                if (!(op & (1 << i)))
                    continue;
                if (at >= delta.size())
                    return std::nullopt;
                const quint64 byte = uchar(delta[at++]);
                (i < 4 ? offset : length) |= byte << (8 * (i < 4 ? i : i - 4));
            }
            // The pack format writes a copy of 65536 bytes as length zero.
            if (length == 0)
                length = 0x10000;
            if (!base) {
                out += '\n';
                continue;
            }
            // The offset has at most 32 bits and the length 24, so this sum cannot overflow.
            if (offset + length > quint64(base->size()))
                return std::nullopt;
            out.append(base->sliced(qsizetype(offset), qsizetype(length)));
        } else if (op != 0) {
            // Here the instruction byte is itself the count, 1 to 127, of literal bytes that
            // follow it.
            if (at + op > delta.size())
                return std::nullopt;
            out.append(delta.sliced(at, op));
            at += op;
        } else {
            return std::nullopt;
        }
        if (out.size() > limit)
            return std::nullopt;
    }
    // Without a base, line breaks stand in for the copies, so the length cannot be held against
    // the declared size.
    if (base && quint64(out.size()) != *size)
        return std::nullopt;
    return out;
}

// Empty for whatever is not an object in its own right; readPack relies on that to refuse types 0
// and 5.
QByteArray typeName(Type type)
{
    switch (type) {
    case Type::commit:
        return "commit";
    case Type::tree:
        return "tree";
    case Type::blob:
        return "blob";
    case Type::tag:
        return "tag";
    case Type::unknown:
    case Type::offsetDelta:
    case Type::idDelta:
        break;
    }
    return {};
}

// Git hashes the type, a space, the size, a NUL and the content, so a delta can get its id only
// after it has been applied.
QByteArray idOf(const Object& object, QCryptographicHash::Algorithm algorithm)
{
    QCryptographicHash hash(algorithm);
    hash.addData(typeName(object.type) + ' ' + QByteArray::number(object.content.size()) + '\0');
    hash.addData(object.content);
    return hash.result();
}

// The objects of a pack, in its order; none, with why, when it can't be read.
struct Pack {
    QList<Object> objects;
    Problem problem = Problem::none;
};

Pack readPack(QByteArrayView pack, qsizetype idSize, QCryptographicHash::Algorithm algorithm)
{
    const Pack damaged{{}, Problem::unknownPacking};
    if (pack.size() < 12 || !pack.startsWith("PACK") || (be32(pack, 4) != 2 && be32(pack, 4) != 3))
        return damaged;
    const quint32 count = be32(pack, 8);
    Pack read;
    QHash<qsizetype, qsizetype> byOffset;
    QHash<QByteArray, qsizetype> byId;
    qsizetype budget = ArchiveReader::totalBytes;
    qsizetype at = 12;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype offset = at;
        if (at >= pack.size())
            return damaged;
        uchar c = uchar(pack[at++]);
        // The first byte holds the type and the low four bits of the size, later bytes seven bits
        // each: 0xB5 0x0A is a blob of 5 + (10 << 4) = 165 bytes.
        const auto type = Type((c >> 4) & 7);
        quint64 size = c & 0x0F;
        for (int shift = 4; c & 0x80; shift += 7) {
            if (at >= pack.size() || shift > 60)
                return damaged;
            c = uchar(pack[at++]);
            size |= quint64(c & 0x7F) << shift;
        }
        std::optional<qsizetype> base;
        const bool delta = type == Type::offsetDelta || type == Type::idDelta;
        if (type == Type::offsetDelta) {
            if (at >= pack.size())
                return damaged;
            c = uchar(pack[at++]);
            quint64 back = c & 0x7F;
            while (c & 0x80) {
                if (at >= pack.size() || back > quint64(offset))
                    return damaged;
                c = uchar(pack[at++]);
                // Each further byte adds one before shifting, unlike the size above: 0x80 0x05
                // means 133 bytes back. The check against `offset` in the loop also keeps `back`
                // from overflowing.
                back = ((back + 1) << 7) | (c & 0x7F);
            }
            // The distance must land exactly on the start of an earlier object. Unlike an
            // unmatched id below, a miss here means damage.
            const auto found = byOffset.constFind(offset - qsizetype(back));
            if (back == 0 || back > quint64(offset) || found == byOffset.cend())
                return damaged;
            base = *found;
        } else if (type == Type::idDelta) {
            if (at + idSize > pack.size())
                return damaged;
            const auto found = byId.constFind(pack.sliced(at, idSize).toByteArray());
            at += idSize;
            if (found != byId.cend())
                base = *found;
        } else if (typeName(type).isEmpty()) {
            return damaged;
        }
        // With 120 MiB already kept, the next object may take only the remaining 8 MiB. The same
        // limit bounds a delta's result, so the budget never goes below zero.
        const qsizetype limit = std::min(ArchiveReader::memberBytes, budget);
        if (size > quint64(limit))
            return {{}, Problem::tooLarge};
        qsizetype consumed = 0;
        ArchiveReader::Unpacked unpacked =
            ArchiveReader::inflate(pack.sliced(at), limit, ArchiveReader::Wrapping::zlib, &consumed);
        if (!unpacked.bytes)
            return {{}, unpacked.problem};
        // The pack does not store packed lengths, so what inflate consumed is the only way to find
        // the next object.
        at += consumed;
        Object object;
        if (delta) {
            // This points into read.objects, so the append has to wait until the delta is applied.
            // A delta on an unknown object becomes unknown too, as that base is not whole.
            const Object* from = base ? &read.objects[*base] : nullptr;
            const bool known = from && from->type != Type::unknown;
            std::optional<QByteArray> content =
                applyDelta(known ? std::optional<QByteArrayView>(from->content) : std::nullopt, *unpacked.bytes, limit);
            if (!content)
                return damaged;
            object.type = known ? from->type : Type::unknown;
            object.content = std::move(*content);
        } else {
            object.type = type;
            object.content = std::move(*unpacked.bytes);
        }
        budget -= object.content.size();
        if (object.type != Type::unknown) {
            object.id = idOf(object, algorithm);
            byId.insert(object.id, read.objects.size());
        }
        // The size is the index the object is about to get, so both inserts come before the
        // append. Unknown objects are entered by offset as well, which lets later deltas refer to
        // them.
        byOffset.insert(offset, read.objects.size());
        read.objects.append(std::move(object));
    }
    return read;
}

// The first path each blob has in the trees of the pack's commits.
QHash<QByteArray, QString> blobPaths(const QList<Object>& objects, qsizetype idSize)
{
    QHash<QByteArray, qsizetype> trees;
    QList<std::pair<QByteArray, QString>> queue;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const Object& object = objects[i];
        if (object.type == Type::tree)
            trees.insert(object.id, i);
        // A commit opens with "tree " and its root tree's id in hex, 40 digits for SHA-1; the
        // roots start with an empty prefix.
        if (object.type == Type::commit && object.content.startsWith("tree ")
            && object.content.size() >= 5 + idSize * 2)
            queue.append({QByteArray::fromHex(object.content.sliced(5, idSize * 2)), QString()});
    }
    QHash<QByteArray, QString> paths;
    QSet<QByteArray> walked;
    while (!queue.isEmpty()) {
        const auto [id, prefix] = queue.takeFirst();
        const auto tree = trees.constFind(id);
        // A tree reached twice is walked only under its first path, which also keeps shared
        // history from being repeated. Trees absent from the pack are passed over.
        if (walked.contains(id) || tree == trees.cend())
            continue;
        walked.insert(id);
        // "<mode> <name>", NUL, the entry's id.
        const QByteArray& entries = objects[*tree].content;
        qsizetype at = 0;
        while (at < entries.size()) {
            const qsizetype space = entries.indexOf(' ', at);
            const qsizetype nul = space < 0 ? -1 : entries.indexOf('\0', space);
            // A cut-off entry ends this tree only; paths found so far stay.
            if (nul < 0 || nul + 1 + idSize > entries.size())
                break;
            const QByteArrayView mode = QByteArrayView(entries).sliced(at, space - at);
            const QString path = prefix + QString::fromUtf8(entries.sliced(space + 1, nul - space - 1));
            const QByteArray entry = entries.sliced(nul + 1, idSize);
            at = nul + 1 + idSize;
            // Folders are queued, while regular files and symbolic links get a path unless they
            // have one. Other modes, such as submodules (160000), are skipped.
            if (mode == "40000")
                queue.append({entry, path + QLatin1Char('/')});
            else if (mode.startsWith("10") || mode == "120000")
                paths.insert(entry, paths.value(entry, path));
        }
    }
    return paths;
}

} // namespace

bool startsLikeBundle(QByteArrayView bytes)
{
    return bytes.startsWith("# v2 git bundle") || bytes.startsWith("# v3 git bundle");
}

Listing read(QByteArrayView bytes)
{
    // The references and prerequisites, then an empty line, then the pack.
    bool sha256 = false;
    // Skips the signature line. Without a line break indexOf gives -1, so `at` is 0 and the loop
    // refuses the input.
    qsizetype at = bytes.indexOf('\n') + 1;
    while (true) {
        const qsizetype end = bytes.indexOf('\n', at);
        if (at <= 0 || end < 0)
            return {false, Problem::unknownPacking, {}};
        const QByteArrayView line = bytes.sliced(at, end - at);
        // Moved on before the empty-line test, so that `at` is the pack's first byte when the loop
        // ends.
        at = end + 1;
        if (line.isEmpty())
            break;
        sha256 = sha256 || line == "@object-format=sha256";
    }
    const qsizetype idSize = sha256 ? 32 : 20;
    Pack pack = readPack(bytes.sliced(at), idSize, sha256 ? QCryptographicHash::Sha256 : QCryptographicHash::Sha1);
    if (pack.problem != Problem::none)
        return {false, pack.problem, {}};
    // Has to run before the loop below, which moves the contents out of the objects.
    const QHash<QByteArray, QString> paths = blobPaths(pack.objects, idSize);
    Listing listing{true, Problem::none, {}};
    for (qsizetype i = 0; i < pack.objects.size(); ++i) {
        Object& object = pack.objects[i];
        const QString id = QString::fromLatin1(object.id.toHex());
        QString name;
        switch (object.type) {
        case Type::blob:
            // A blob that no walked tree names goes by its full id.
            name = paths.value(object.id, id);
            break;
        case Type::commit:
        case Type::tag:
            name = QString::fromLatin1(typeName(object.type)) + QLatin1Char(' ') + id.left(7);
            break;
        case Type::unknown:
            // The number is the object's place among all objects of the pack, counted from one.
            name = QStringLiteral("change %1 to an object not in the bundle").arg(i + 1);
            break;
        // Trees only serve to name blobs and are not listed.
        case Type::tree:
        case Type::offsetDelta:
        case Type::idDelta:
            continue;
        }
        listing.members.append({name, std::move(object.content), true, Problem::none});
    }
    return listing;
}

} // namespace GitBundleReader
