#pragma once

#include "agents/secret_file_lines.h"
#include "agents/secret_scan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Reads the output of `git log -p` over the commits a push would send, piece
// by piece as git writes it, and finds what looks like a secret: in the lines
// each commit adds (whatever git thinks of the file: bytes with NULs are read
// as text, UTF-16 is decoded when a byte-order mark says so and read with its
// NULs dropped otherwise) and in the paths of the files it adds. Hunk line
// counts decide what is content, so no added line can pass for a header.
// Commit messages are read from the commit objects themselves (the log cuts a
// message at a NUL), and archives from their blobs: both are handed in.
//
// Memory stays bounded however long the log: one piece of a line is held at a
// time, and lines longer than pieceBytes are read in pieces that overlap by
// overlapBytes, so a secret cut by a piece's end is whole in the next one.
//
// A plain value without locks: one thread at a time feeds it.
class HistoryScan {
public:
    static constexpr qsizetype pieceBytes = qsizetype(1) << 20;
    static constexpr qsizetype overlapBytes = 4096;

    // Hits with the identity of a released one are left out. Hits in
    // `pendingCommit` (made for this push, on no branch yet) count as work not
    // committed yet: their commit stays empty. At most `kept` hits are kept,
    // one per line, no two alike; the rest are only counted.
    explicit HistoryScan(const QList<SecretScan::Hit>& released = {}, QString pendingCommit = {}, qsizetype kept = 100);

    // What git is given for the output feed() reads, for the commits that
    // `revisions` name ("<commit>", "^<tip>"…): every setting of the user's
    // that changes what is shown or how it reads is overridden.
    static QStringList logArguments(const QStringList& revisions);

    // A file the commits add or change whose name or first bytes say it is an
    // archive, with the blob that holds it.
    struct Archive {
        QString path;
        QString blob;
        QString commit;
    };

    // A file here whose name says it holds secrets, left out, ignored or
    // tracked: its path, its blob and its bytes.
    struct SecretFile {
        QString path;
        QString blob;
        QByteArray content;
    };
    // The same bytes under any other name in a commit are held (a secret
    // committed as notes.txt, then renamed to .env), and so is a line of any
    // other file that holds one of their secret values (notes.txt renamed to
    // .env with a line added, a copy with other line endings).
    void setSecretFiles(const QList<SecretFile>& files);

    void feed(QByteArrayView output);
    // The output has ended; a last line without a line feed is read too.
    void finish();
    // A text in no commit: a pull request's title or its body.
    void scanText(SecretScan::Hit::Place place, QStringView text);
    // A commit object as git stores it: its headers, then its message, whose
    // lines are numbered from 1.
    void scanCommitObject(const QString& commit, QStringView raw);
    // The members of an archive the log showed, from its blob: their paths
    // (under the archive's, as if it were a folder) and the text of those that
    // can be read, archives inside read the same way. What can't be read (an
    // archive damaged, too large, too deep or packed in a way not read here, a
    // member encrypted or too large) is held, as nothing in it was checked.
    void scanArchive(const Archive& archive, QByteArrayView bytes);
    // An archive the log showed whose blob is too large to read.
    void archiveTooLarge(const Archive& archive);

    // The archives seen so far.
    const QList<Archive>& archives() const { return m_archives; }

    const QList<SecretScan::Hit>& hits() const { return m_hits; }
    // Every hit found, the ones not kept included.
    qint64 count() const { return m_count; }

private:
    enum class Where { top, header, hunk };

    // What a hit in `commit` carries as its commit: empty for the pending one.
    QString hitCommit(const QString& commit) const { return commit == m_pending ? QString() : commit; }
    enum class Encoding { plain, utf8Bom, utf16le, utf16be };

    void scanArchiveAt(const QString& archivePath, const QByteArray& fingerprint, const QString& own,
        QByteArrayView bytes, int depth, qsizetype& budget);
    void piece(QByteArrayView bytes, bool first, bool last);
    void startLine(QByteArrayView bytes);
    void startAddedLine(QByteArrayView content);
    QString decode(QByteArrayView content, qsizetype offset) const;
    void startFile();
    void endFile();
    // The file's header has been read: its path is known.
    void headerRead();
    // Keeps the first hit that is neither released nor kept already; true
    // when the line had one.
    bool take(const QList<SecretScan::Hit>& hits);
    // The hits of a line of a file, with the secret file's value it repeats,
    // if any, after them.
    QList<SecretScan::Hit> withCopies(
        QList<SecretScan::Hit> hits, const QString& path, qint64 number, QStringView text, const QString& commit) const;

    QSet<QByteArray> m_released;
    QHash<QString, QString> m_secretBlobs;
    SecretFileLines m_secretLines;
    // The file is a secret file's bytes under another name, held as that.
    bool m_sameBytes = false;
    QString m_pending;
    qsizetype m_kept;
    QList<SecretScan::Hit> m_hits;
    QSet<QByteArray> m_seen;
    qint64 m_count = 0;

    // The line being read: its bytes not yet read, where they start in it,
    // whether its first piece was read, and whether it gave a hit.
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    bool m_started = false;
    bool m_lineDone = false;
    // What the line belongs to: none when it is not a text to check.
    SecretScan::TextScan* m_scan = nullptr;
    qint64 m_number = 0;
    qsizetype m_contentStart = 0;
    // Where the first pair of UTF-16 bytes starts in the line's content, and
    // whether that is known from the lines before (else both are read).
    qsizetype m_pairStart = 0;
    bool m_pairKnown = true;
    // Where it starts in the next added line of the hunk, carried across
    // git's cuts at 0x0A bytes; none at a hunk's start.
    std::optional<qsizetype> m_nextPairStart;
    bool m_nextPairKnown = true;

    Where m_where = Where::top;
    QString m_commit;
    QByteArray m_header;
    QString m_path;
    QString m_blob; // the file's new blob, from its header
    bool m_archive = false;
    QList<Archive> m_archives;
    std::optional<SecretScan::TextScan> m_file;
    Encoding m_encoding = Encoding::plain;
    qint64 m_oldLeft = 0;
    qint64 m_newLeft = 0;
    qint64 m_newLine = 0;
};
