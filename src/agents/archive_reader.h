#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// Lists and unpacks the archives people commit most: zip (and the formats
// built on it, such as jar), tar, and gzip, xz or bzip2 around either or
// around one file; and reads what PDF documents and git bundles pack the same
// way (see pdf_reader.h, git_bundle_reader.h). Everything is held in memory within the limits below; a
// member beyond them, encrypted or packed in a way this does not know is
// listed but not read, with why.
// Pure and reentrant.
namespace ArchiveReader {

// The most an archive or one of its members may unpack to, and all of its
// members together.
inline constexpr qsizetype memberBytes = qsizetype(16) << 20;
inline constexpr qsizetype totalBytes = qsizetype(128) << 20;

// Why content could not be had.
enum class Problem { none, tooLarge, encrypted, unknownPacking };

struct Member {
    QString name;
    QByteArray content;
    bool read = false; // else its content could not be had
    Problem problem = Problem::none;
};

struct Listing {
    bool readable = false; // false: not an archive this knows, damaged, or too large
    Problem problem = Problem::none;
    QList<Member> members; // the files in it, folders left out
};

// Whether a file's name says it is an archive, read here or not (7z, rar,
// zstd… are archives this can't read).
bool looksLikeArchive(const QString& path);

// Whether bytes start the way an archive or a compressed stream does: zip,
// tar, gzip, xz, bzip2, a PDF document or a git bundle (whose packed
// contents are read the same way), and the formats this can't read.
bool startsLikeArchive(QByteArrayView bytes);

// A stream unpacked, or why not.
struct Unpacked {
    std::optional<QByteArray> bytes;
    Problem problem = Problem::unknownPacking;
};

// A deflate stream unpacked within `limit` bytes: raw as zip stores it, with
// zlib's wrapper as PDF documents and git's packs do, or gzip's. `consumed`,
// when given, is set to how many of the packed bytes the stream took.
enum class Wrapping { raw, zlib, gzip };
Unpacked inflate(QByteArrayView packed, qsizetype limit, Wrapping wrapping, qsizetype* consumed = nullptr);

// The members of the archive in `bytes`; `name` (the archive's own file name)
// names the one file a plain gzip stream holds.
Listing read(QByteArrayView bytes, const QString& name);

} // namespace ArchiveReader
