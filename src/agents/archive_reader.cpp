/*
 * Lists the members of an archive held in memory and unpacks their contents within size limits.
 * read picks the format from the leading bytes, not from the name: compressed data is decompressed
 * first, and the result is either read as a tar or returned as a single member. Zip and tar are
 * parsed here, while PDFs and git bundles go to their own readers. The three decompressors share
 * unpack, which owns the output buffer and enforces the limit, while each supplies a step that
 * runs its library once. A member that can't be unpacked is still listed, with its problem noted,
 * whereas damage to the archive's structure ends the listing without marking it readable.
 */
#include "agents/archive_reader.h"

#include "agents/git_bundle_reader.h"
#include "agents/pdf_reader.h"

#include <QFileInfo>

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>

#include <optional>

namespace ArchiveReader {
namespace {

// The bytes go through uchar because char may be signed, and a byte of 0x80 or above would then
// fill the upper bits with ones. Callers must make sure that at + 1 lies inside the view; nothing
// is checked here.
quint32 le16(QByteArrayView bytes, qsizetype at)
{
    return quint32(uchar(bytes[at])) | quint32(uchar(bytes[at + 1])) << 8;
}

quint32 le32(QByteArrayView bytes, qsizetype at) { return le16(bytes, at) | le16(bytes, at + 2) << 16; }

// Runs `step` over the output in chunks until it reports the end; too large
// once the output passes `limit`. `step` gets where to write and how much
// room there is, and returns the room left and whether the stream ended,
// went on, or failed.
enum class Step { more, end, failed };
template <class Run>
Unpacked unpack(qsizetype limit, Run step)
{
    QByteArray out;
    Step status = Step::more;
    while (status == Step::more) {
        constexpr qsizetype chunk = 64 * 1024;
        const qsizetype had = out.size();
        if (had > limit)
            return {std::nullopt, Problem::tooLarge};
        // Asks for at most one byte beyond the limit, which is enough to tell a full output from
        // one that is too long. With a limit of 100 the buffer is 101 bytes: a stream of 100 ends
        // with one byte of room left and passes, one of 101 is refused.
        out.resize(had + std::min(chunk, limit + 1 - had));
        qsizetype room = out.size() - had;
        status = step(out.data() + had, room);
        // The step has changed room to what it left unused, so this cuts the buffer back to the
        // bytes really written. The next round appends from there.
        out.resize(out.size() - room);
    }
    if (out.size() > limit)
        return {std::nullopt, Problem::tooLarge};
    // A damaged or truncated stream gives no bytes at all, even if part of it was decoded.
    if (status != Step::end)
        return {};
    return {std::move(out), Problem::none};
}

Unpacked unxz(QByteArrayView packed, qsizetype limit)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    // UINT64_MAX sets no memory limit for the decoder. LZMA_CONCATENATED makes it continue into
    // further streams that follow the first.
    if (lzma_stream_decoder(&stream, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK)
        return {};
    stream.next_in = reinterpret_cast<const uint8_t*>(packed.data());
    stream.avail_in = size_t(packed.size());
    Unpacked out = unpack(limit, [&](char* to, qsizetype& room) {
        stream.next_out = reinterpret_cast<uint8_t*>(to);
        stream.avail_out = size_t(room);
        // With concatenated streams the decoder reports the end only under LZMA_FINISH, which
        // tells it that no more input will come. Truncated input stops making progress and returns
        // an error status, so the loop can't go on forever.
        const lzma_ret status = lzma_code(&stream, LZMA_FINISH);
        room = qsizetype(stream.avail_out);
        if (status == LZMA_STREAM_END)
            return Step::end;
        return status == LZMA_OK ? Step::more : Step::failed;
    });
    lzma_end(&stream);
    return out;
}

Unpacked unbzip2(QByteArrayView packed, qsizetype limit)
{
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK)
        return {};
    stream.next_in = const_cast<char*>(packed.data());
    stream.avail_in = unsigned(packed.size());
    Unpacked out = unpack(limit, [&](char* to, qsizetype& room) {
        stream.next_out = to;
        stream.avail_out = unsigned(room);
        const int status = BZ2_bzDecompress(&stream);
        room = qsizetype(stream.avail_out);
        if (status == BZ_STREAM_END)
            return Step::end;
        // BZ_OK with no input left and room still free means the data stopped early. Calling again
        // would change nothing, so without this test unpack would loop endlessly.
        if (status != BZ_OK || (stream.avail_in == 0 && stream.avail_out > 0))
            return Step::failed;
        return Step::more;
    });
    BZ2_bzDecompressEnd(&stream);
    return out;
}

bool startsXz(QByteArrayView bytes)
{
    // The literal is split because a hex escape takes in every hex digit that follows, and the 7
    // would become part of it.
    return bytes.startsWith("\xFD"
                            "7zXZ");
}

// "BZh", the block size, and the first block's magic number.
bool startsBzip2(QByteArrayView bytes)
{
    return bytes.size() >= 10 && bytes.startsWith("BZh") && bytes[3] >= '1' && bytes[3] <= '9'
        && bytes.sliced(4, 6) == QByteArrayView("1AY&SY");
}

// The central directory names every member, so a zip is listed even where
// its members can't be read (encrypted ones among them).
Listing readZip(QByteArrayView bytes)
{
    Listing listing;
    constexpr qsizetype endSize = 22;
    // The end record has 22 fixed bytes and may be followed by a comment of up to 65,535, so the
    // search runs backwards over that range. With fewer than 22 bytes the loop doesn't start and
    // the listing stays unreadable.
    const qsizetype earliest = std::max<qsizetype>(0, bytes.size() - endSize - 0xFFFF);
    qsizetype end = -1;
    for (qsizetype at = bytes.size() - endSize; at >= earliest; --at) {
        if (le32(bytes, at) == 0x06054b50) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return listing;
    const quint32 count = le16(bytes, end + 10);
    qsizetype at = le32(bytes, end + 16);
    qsizetype unpacked = 0;
    for (quint32 i = 0; i < count; ++i) {
        // A directory that breaks off returns the members found so far, without marking the
        // listing readable.
        if (at + 46 > bytes.size() || le32(bytes, at) != 0x02014b50)
            return listing;
        const quint32 flags = le16(bytes, at + 8);
        const quint32 method = le16(bytes, at + 10);
        const qsizetype packedSize = le32(bytes, at + 20);
        const qsizetype size = le32(bytes, at + 24);
        const qsizetype nameSize = le16(bytes, at + 28);
        const qsizetype extraSize = le16(bytes, at + 30);
        const qsizetype commentSize = le16(bytes, at + 32);
        const qsizetype local = le32(bytes, at + 42);
        if (at + 46 + nameSize > bytes.size())
            return listing;
        Member member;
        member.name = QString::fromUtf8(bytes.sliced(at + 46, nameSize));
        // Moves to the next entry before any continue, so that skipped folders advance too. An
        // entry with a name of 9 bytes and no extra or comment takes 46 + 9 = 55.
        at += 46 + nameSize + extraSize + commentSize;
        if (member.name.endsWith(QLatin1Char('/')))
            continue;
        const bool encrypted = flags & 1;
        // Uses the size the directory declares, so an oversized member is turned down before any
        // decompression. The running total counts the bytes actually produced by earlier members.
        const bool fits = size <= memberBytes && unpacked + size <= totalBytes;
        // The verdict that stands if the contents can't be reached below, for example because no
        // local header is found at the stated offset.
        member.problem = encrypted ? Problem::encrypted : (fits ? Problem::unknownPacking : Problem::tooLarge);
        if (!encrypted && fits && local + 30 <= bytes.size() && le32(bytes, local) == 0x04034b50) {
            // The local header repeats the name and extra field with lengths of its own, which may
            // differ from the directory's. With local at 0, a name of 9 and an extra of 28, the
            // data starts at 30 + 9 + 28 = 67.
            const qsizetype data = local + 30 + le16(bytes, local + 26) + le16(bytes, local + 28);
            if (data + packedSize <= bytes.size()) {
                const QByteArrayView packed = bytes.sliced(data, packedSize);
                Unpacked content;
                if (method == 0)
                    content = {packed.toByteArray(), Problem::none};
                else if (method == 8)
                    content = inflate(packed, memberBytes, Wrapping::raw);
                member.problem = content.problem;
                if (content.bytes) {
                    unpacked += content.bytes->size();
                    member.content = std::move(*content.bytes);
                    member.read = true;
                }
            }
        }
        listing.members.append(std::move(member));
    }
    listing.readable = true;
    return listing;
}

// An octal field of a tar header; none when it holds anything else.
std::optional<qsizetype> octal(QByteArrayView field)
{
    // "00000001750" gives 512 + 448 + 40 = 1000. Blanks and NULs before the digits are skipped,
    // those after them end the number, and a field without digits counts as 0. Checking against
    // totalBytes at each digit also keeps the value from overflowing.
    qsizetype value = 0;
    bool digits = false;
    for (const char c : field) {
        if (c >= '0' && c <= '7') {
            value = value * 8 + (c - '0');
            digits = true;
            if (value > totalBytes)
                return std::nullopt;
        } else if (c == '\0' || c == ' ') {
            if (digits)
                break;
        } else {
            return std::nullopt;
        }
    }
    return value;
}

QString fieldText(QByteArrayView field)
{
    // A field filled to its last byte has no terminating NUL and is then taken whole.
    const qsizetype nul = field.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? field : field.first(nul));
}

bool isTar(QByteArrayView bytes) { return bytes.size() >= 512 && bytes.sliced(257, 5) == QByteArrayView("ustar"); }

Listing readTar(QByteArrayView bytes)
{
    Listing listing;
    QString longName;
    qsizetype at = 0;
    while (at + 512 <= bytes.size()) {
        const QByteArrayView header = bytes.sliced(at, 512);
        // A block of zeros marks the end of a tar. Running out of complete blocks ends the loop as
        // well and still counts as readable.
        if (header.count('\0') == 512)
            break;
        const std::optional<qsizetype> size = octal(header.sliced(124, 12));
        if (!size || at + 512 + *size > bytes.size())
            return listing;
        const char type = header[156];
        const QByteArrayView data = bytes.sliced(at + 512, *size);
        // Contents are padded to whole blocks of 512. A size of 700 takes (700 + 511) / 512 = 2
        // blocks, so the next header is 512 + 1024 bytes further on.
        at += 512 + (*size + 511) / 512 * 512;
        if (type == 'L') { // the next member's long name
            longName = fieldText(data);
            continue;
        }
        if (type == 'x') { // extended header: "<length> path=<name>\n" records
            for (const QByteArray& record : data.toByteArray().split('\n')) {
                // The leading space keeps a key such as "linkpath=" from matching.
                const qsizetype key = record.indexOf(" path=");
                if (key >= 0)
                    longName = QString::fromUtf8(record.sliced(key + 6));
            }
            continue;
        }
        // A long name belongs to the one entry after it. It is cleared before the type check, so
        // an entry that is skipped uses it up and doesn't pass it on.
        QString name = longName;
        longName.clear();
        if (name.isEmpty()) {
            name = fieldText(header.first(100));
            // The header's name field holds 100 bytes; longer paths put their leading folders in
            // the prefix field.
            const QString prefix = fieldText(header.sliced(345, 155));
            if (!prefix.isEmpty())
                name = prefix + QLatin1Char('/') + name;
        }
        // '0' and NUL both mark ordinary files, NUL being the older form, and '7' is treated like
        // them.
        if (type != '0' && type != '\0' && type != '7')
            continue; // folders, links, devices: no content of their own
        if (name.startsWith(QLatin1String("./")))
            name.remove(0, 2);
        // An archive inside (a saved image's layer) is read on as an archive,
        // within its own limits.
        const bool fits = *size <= memberBytes || startsLikeArchive(data);
        listing.members.append(
            {name, fits ? data.toByteArray() : QByteArray(), fits, fits ? Problem::none : Problem::tooLarge});
    }
    listing.readable = true;
    return listing;
}

} // namespace

Unpacked inflate(QByteArrayView packed, qsizetype limit, Wrapping wrapping, qsizetype* consumed)
{
    z_stream stream{};
    // zlib reads the expected framing from this number: negative for raw data without a header, 16
    // added for gzip, and the plain value for a zlib header.
    const int windowBits =
        wrapping == Wrapping::raw ? -MAX_WBITS : (wrapping == Wrapping::gzip ? 16 + MAX_WBITS : MAX_WBITS);
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    Unpacked out = unpack(limit, [&](char* to, qsizetype& room) {
        stream.next_out = reinterpret_cast<Bytef*>(to);
        stream.avail_out = uInt(room);
        // The leading colons reach zlib's function; without them the name would resolve to the
        // function being defined here.
        const int status = ::inflate(&stream, Z_NO_FLUSH);
        room = qsizetype(stream.avail_out);
        if (status == Z_STREAM_END)
            return Step::end;
        if (status != Z_OK || (stream.avail_in == 0 && stream.avail_out > 0))
            return Step::failed;
        return Step::more;
    });
    // Tells a caller how many input bytes the stream took up, so that it can find what follows. It
    // is set on failure too, and must be read before inflateEnd.
    if (consumed)
        *consumed = qsizetype(stream.total_in);
    inflateEnd(&stream);
    return out;
}

// Goes by the name alone, without opening anything. "a.tar.gz" is caught by ".gz", so compound
// endings need no entry.
bool looksLikeArchive(const QString& path)
{
    const QString name = path.toLower();
    for (const char* ending : {".zip", ".jar", ".war", ".ear", ".apk", ".tar", ".tgz", ".gz", ".xz", ".txz", ".bz2",
             ".tbz", ".tbz2", ".7z", ".rar", ".zst", ".tzst", ".lz4", ".lzma"}) {
        if (name.endsWith(QLatin1String(ending)))
            return true;
    }
    return false;
}

// Recognises more than read can unpack: 7z and Rar data match here, but read answers them with
// unknownPacking.
bool startsLikeArchive(QByteArrayView bytes)
{
    for (const QByteArrayView magic :
        {QByteArrayView("PK\x03\x04"), QByteArrayView("PK\x05\x06"), QByteArrayView("\x1F\x8B"),
            QByteArrayView("7z\xBC\xAF\x27\x1C"), QByteArrayView("Rar!\x1A\x07"), QByteArrayView("\x28\xB5\x2F\xFD")}) {
        if (bytes.startsWith(magic))
            return true;
    }
    return startsXz(bytes) || startsBzip2(bytes) || isTar(bytes) || PdfReader::startsLikePdf(bytes)
        || GitBundleReader::startsLikeBundle(bytes);
}

Listing read(QByteArrayView bytes, const QString& name)
{
    const bool gzip = bytes.startsWith("\x1F\x8B");
    if (gzip || startsXz(bytes) || startsBzip2(bytes)) {
        // The limit is totalBytes rather than memberBytes because the result may be a whole tar
        // with many members.
        Unpacked unpacked = gzip ? inflate(bytes, totalBytes, Wrapping::gzip)
                                 : (startsXz(bytes) ? unxz(bytes, totalBytes) : unbzip2(bytes, totalBytes));
        if (!unpacked.bytes)
            return {false, unpacked.problem, {}};
        if (isTar(*unpacked.bytes))
            return readTar(*unpacked.bytes);
        // A lone compressed file stores no name that is used here, so one is made from the
        // archive's: "notes.txt.gz" gives a member "notes.txt".
        QString inner = QFileInfo(name).fileName();
        for (const char* ending : {".gz", ".xz", ".bz2"}) {
            if (inner.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
                inner.chop(qsizetype(qstrlen(ending)));
        }
        // An inner archive may exceed the limit for one member, as in readTar. Anything else too
        // large is listed without its contents.
        const bool fits = unpacked.bytes->size() <= memberBytes || startsLikeArchive(*unpacked.bytes);
        Member one{
            inner, fits ? std::move(*unpacked.bytes) : QByteArray(), fits, fits ? Problem::none : Problem::tooLarge};
        return {true, Problem::none, {std::move(one)}};
    }
    if (isTar(bytes))
        return readTar(bytes);
    // Accepts a looser start than startsLikeArchive does; readZip then decides by looking for the
    // end record.
    if (bytes.startsWith("PK"))
        return readZip(bytes);
    if (PdfReader::startsLikePdf(bytes))
        return PdfReader::read(bytes);
    if (GitBundleReader::startsLikeBundle(bytes))
        return GitBundleReader::read(bytes);
    return {false, Problem::unknownPacking, {}};
}

} // namespace ArchiveReader
