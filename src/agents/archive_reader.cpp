#include "agents/archive_reader.h"

#include <QFileInfo>

#include <zlib.h>

#include <optional>

namespace ArchiveReader {
namespace {

quint32 le16(QByteArrayView bytes, qsizetype at)
{
    return quint32(uchar(bytes[at])) | quint32(uchar(bytes[at + 1])) << 8;
}

quint32 le32(QByteArrayView bytes, qsizetype at)
{
    return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

// A deflate stream unpacked, raw (zip) or with its gzip wrapper; none when it
// is damaged or unpacks to more than `limit` bytes.
std::optional<QByteArray> inflate(QByteArrayView packed, qsizetype limit, bool gzip)
{
    z_stream stream{};
    if (inflateInit2(&stream, gzip ? 16 + MAX_WBITS : -MAX_WBITS) != Z_OK)
        return std::nullopt;
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        const qsizetype chunk = 64 * 1024;
        const qsizetype had = out.size();
        if (had >= limit + 1)
            break;
        out.resize(had + std::min(chunk, limit + 1 - had));
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + had);
        stream.avail_out = uInt(out.size() - had);
        status = ::inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - qsizetype(stream.avail_out));
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || out.size() > limit)
        return std::nullopt;
    return out;
}

// The central directory names every member, so a zip is listed even where
// its members can't be read (encrypted ones among them).
Listing readZip(QByteArrayView bytes)
{
    Listing listing;
    constexpr qsizetype endSize = 22;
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
        at += 46 + nameSize + extraSize + commentSize;
        if (member.name.endsWith(QLatin1Char('/')))
            continue;
        const bool encrypted = flags & 1;
        const bool fits = size <= memberBytes && unpacked + size <= totalBytes;
        if (!encrypted && fits && local + 30 <= bytes.size() && le32(bytes, local) == 0x04034b50) {
            const qsizetype data = local + 30 + le16(bytes, local + 26) + le16(bytes, local + 28);
            if (data + packedSize <= bytes.size()) {
                const QByteArrayView packed = bytes.sliced(data, packedSize);
                std::optional<QByteArray> content;
                if (method == 0)
                    content = packed.toByteArray();
                else if (method == 8)
                    content = inflate(packed, memberBytes, false);
                if (content) {
                    unpacked += content->size();
                    member.content = std::move(*content);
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
    const qsizetype nul = field.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? field : field.first(nul));
}

bool isTar(QByteArrayView bytes)
{
    return bytes.size() >= 512 && bytes.sliced(257, 5) == QByteArrayView("ustar");
}

Listing readTar(QByteArrayView bytes)
{
    Listing listing;
    QString longName;
    qsizetype at = 0;
    while (at + 512 <= bytes.size()) {
        const QByteArrayView header = bytes.sliced(at, 512);
        if (header.count('\0') == 512)
            break;
        const std::optional<qsizetype> size = octal(header.sliced(124, 12));
        if (!size || at + 512 + *size > bytes.size())
            return listing;
        const char type = header[156];
        const QByteArrayView data = bytes.sliced(at + 512, *size);
        at += 512 + (*size + 511) / 512 * 512;
        if (type == 'L') { // the next member's long name
            longName = fieldText(data);
            continue;
        }
        if (type == 'x') { // extended header: "<length> path=<name>\n" records
            for (const QByteArray& record : data.toByteArray().split('\n')) {
                const qsizetype key = record.indexOf(" path=");
                if (key >= 0)
                    longName = QString::fromUtf8(record.sliced(key + 6));
            }
            continue;
        }
        QString name = longName;
        longName.clear();
        if (name.isEmpty()) {
            name = fieldText(header.first(100));
            const QString prefix = fieldText(header.sliced(345, 155));
            if (!prefix.isEmpty())
                name = prefix + QLatin1Char('/') + name;
        }
        if (type != '0' && type != '\0' && type != '7')
            continue; // folders, links, devices: no content of their own
        if (name.startsWith(QLatin1String("./")))
            name.remove(0, 2);
        const bool fits = *size <= memberBytes;
        listing.members.append({name, fits ? data.toByteArray() : QByteArray(), fits});
    }
    listing.readable = true;
    return listing;
}

} // namespace

bool looksLikeArchive(const QString& path)
{
    const QString name = path.toLower();
    for (const char* ending : {".zip", ".jar", ".war", ".tar", ".tgz", ".gz"}) {
        if (name.endsWith(QLatin1String(ending)))
            return true;
    }
    return false;
}

bool startsLikeArchive(QByteArrayView bytes)
{
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06") || bytes.startsWith("\x1F\x8B");
}

Listing read(QByteArrayView bytes, const QString& name)
{
    if (bytes.startsWith("\x1F\x8B")) {
        const std::optional<QByteArray> unpacked = inflate(bytes, totalBytes, true);
        if (!unpacked)
            return {};
        if (isTar(*unpacked))
            return readTar(*unpacked);
        QString inner = QFileInfo(name).fileName();
        if (inner.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive))
            inner.chop(3);
        Listing one{true, {{inner, *unpacked, unpacked->size() <= memberBytes}}};
        if (!one.members.first().read)
            one.members.first().content.clear();
        return one;
    }
    if (isTar(bytes))
        return readTar(bytes);
    if (bytes.startsWith("PK"))
        return readZip(bytes);
    return {};
}

} // namespace ArchiveReader
