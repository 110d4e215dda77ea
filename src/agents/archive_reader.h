#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Lists and unpacks the archives people commit most: zip (and the formats
// built on it, such as jar), tar, and gzip around either or around one file.
// Everything is held in memory within the limits below; a member beyond them,
// encrypted or packed in a way this does not know is listed but not read.
// Pure and reentrant.
namespace ArchiveReader {

// The most an archive or one of its members may unpack to, and all of its
// members together.
inline constexpr qsizetype memberBytes = qsizetype(16) << 20;
inline constexpr qsizetype totalBytes = qsizetype(128) << 20;

struct Member {
    QString name;
    QByteArray content;
    bool read = false; // else its content could not be had
};

struct Listing {
    bool readable = false; // false: not an archive this knows, or damaged
    QList<Member> members; // the files in it, folders left out
};

// Whether a file's name says it is an archive read here.
bool looksLikeArchive(const QString& path);

// Whether bytes start the way a zip or a gzip stream does.
bool startsLikeArchive(QByteArrayView bytes);

// The members of the archive in `bytes`; `name` (the archive's own file name)
// names the one file a plain gzip stream holds.
Listing read(QByteArrayView bytes, const QString& name);

} // namespace ArchiveReader
