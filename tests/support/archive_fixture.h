#pragma once

#include "support/temp_repo.h"
#include "support/write_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <zlib.h>

// Archives built in memory the way common tools write them: zip with
// deflated members and a central directory, ustar, and gzip around either,
// PDF documents with deflated streams; other compressions by the tools
// themselves, and git bundles by git.
namespace ArchiveFixture {

struct Entry {
    QByteArray name;
    QByteArray content;
    bool encrypted = false; // flagged so, with the content left as it is
};

inline QByteArray deflated(const QByteArray& bytes, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

inline QByteArray gzipOf(const QByteArray& bytes) { return deflated(bytes, 16 + MAX_WBITS); }

inline QByteArray le(quint32 value, int size)
{
    QByteArray out;
    for (int i = 0; i < size; ++i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

inline QByteArray zipOf(const QList<Entry>& entries)
{
    QByteArray zip;
    QByteArray directory;
    for (const Entry& entry : entries) {
        const QByteArray packed = deflated(entry.content, -MAX_WBITS);
        const auto crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()), uInt(entry.content.size())));
        const QByteArray shared = le(20, 2) + le(entry.encrypted ? 1 : 0, 2) + le(8, 2) + le(0, 4) + le(crc, 4)
            + le(quint32(packed.size()), 4) + le(quint32(entry.content.size()), 4) + le(quint32(entry.name.size()), 2)
            + le(0, 2);
        directory += le(0x02014b50, 4) + le(20, 2) + shared + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4)
            + le(quint32(zip.size()), 4) + entry.name;
        zip += le(0x04034b50, 4) + shared + entry.name + packed;
    }
    const auto count = quint32(entries.size());
    return zip + directory + le(0x06054b50, 4) + le(0, 2) + le(0, 2) + le(count, 2) + le(count, 2)
        + le(quint32(directory.size()), 4) + le(quint32(zip.size()), 4) + le(0, 2);
}

inline QByteArray tarOf(const QList<Entry>& entries)
{
    QByteArray tar;
    for (const Entry& entry : entries) {
        QByteArray header(512, '\0');
        header.replace(0, entry.name.size(), entry.name);
        const auto field = [&](int at, int size, qsizetype value) {
            const QByteArray digits = QByteArray::number(value, 8).rightJustified(size - 1, '0');
            header.replace(at, digits.size(), digits);
        };
        field(100, 8, 0644);
        field(108, 8, 0);
        field(116, 8, 0);
        field(124, 12, entry.content.size());
        field(136, 12, 0);
        header[156] = '0';
        header.replace(257, 8,
            QByteArray("ustar\0"
                       "00",
                8));
        header.replace(148, 8, QByteArray(8, ' '));
        int sum = 0;
        for (const char c : header)
            sum += uchar(c);
        field(148, 7, sum);
        header[154] = '\0';
        tar += header + entry.content + QByteArray((512 - entry.content.size() % 512) % 512, '\0');
    }
    return tar + QByteArray(1024, '\0');
}

// The bytes compressed by a program that reads standard input and writes
// standard output ("xz", "bzip2", "zstd"); empty when it can't run.
inline QByteArray compressedBy(const QString& program, const QByteArray& bytes)
{
    QProcess run;
    run.start(program, {QStringLiteral("-c")});
    if (!run.waitForStarted())
        return {};
    run.write(bytes);
    run.closeWriteChannel();
    run.waitForFinished(-1);
    return run.exitCode() == 0 ? run.readAllStandardOutput() : QByteArray();
}

// A container image as a save command writes it: a tar of a manifest and of
// layers named by their digests, each layer a gzipped tar of its files.
inline QByteArray savedImageOf(const QList<Entry>& files)
{
    const QByteArray layer = gzipOf(tarOf(files));
    const QByteArray digest = "blobs/sha256/" + QByteArray(64, 'a');
    return tarOf({{"manifest.json", "[{\"Layers\":[\"" + digest + "\"]}]"}, {digest, layer}});
}

// A string as a PDF content stream writes it: in parentheses, with its
// backslashes and parentheses escaped.
inline QByteArray pdfString(const QByteArray& text)
{
    QByteArray escaped = text;
    escaped.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    return '(' + escaped + ')';
}

// The content stream of a page that shows these lines of text.
inline QByteArray pageShowing(const QList<QByteArray>& lines)
{
    QByteArray page = "BT\n/F1 12 Tf\n72 720 Td\n14 TL\n";
    for (const QByteArray& line : lines)
        page += pdfString(line) + " Tj T*\n";
    return page + "ET\n";
}

struct PdfStream {
    QByteArray dictionary; // besides /Length and /Filter
    QByteArray content;
    bool deflate = true;
};

// A PDF document as writers lay one out: numbered objects, each stream with
// its dictionary and length, deflated unless told otherwise.
inline QByteArray pdfOf(const QList<PdfStream>& streams, const QByteArray& trailer = "<< /Root 1 0 R >>")
{
    QByteArray pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    int number = 2;
    for (const PdfStream& stream : streams) {
        const QByteArray data = stream.deflate ? deflated(stream.content, MAX_WBITS) : stream.content;
        pdf += QByteArray::number(++number) + " 0 obj\n<< " + stream.dictionary + " /Length "
            + QByteArray::number(data.size()) + (stream.deflate ? " /Filter /FlateDecode" : "") + " >>\nstream\r\n"
            + data + "\nendstream\nendobj\n";
    }
    return pdf + "trailer\n" + trailer + "\n%%EOF\n";
}

// A bundle as git writes it, of a repository whose commits write these files
// in turn; the first `prerequisites` commits are left out, as the bundle's
// prerequisites.
inline QByteArray bundleOf(const QList<RepoFiles>& commits, int prerequisites = 0)
{
    QTemporaryDir dir;
    const QString repo = dir.path() + QStringLiteral("/repo");
    QDir().mkpath(repo);
    TempRepo::git(repo, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    for (qsizetype i = 0; i < commits.size(); ++i) {
        for (auto it = commits[i].begin(); it != commits[i].end(); ++it)
            writeFile(repo + QLatin1Char('/') + it.key(), it.value());
        TempRepo::git(repo, {QStringLiteral("add"), QStringLiteral("-A")});
        TempRepo::git(repo,
            {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
                QStringLiteral("Commit %1").arg(i + 1)});
    }
    const QString file = dir.path() + QStringLiteral("/site.bundle");
    const QString range = prerequisites > 0 ? QStringLiteral("main~%1..main").arg(commits.size() - prerequisites)
                                            : QStringLiteral("main");
    TempRepo::git(repo, {QStringLiteral("bundle"), QStringLiteral("create"), QStringLiteral("-q"), file, range});
    QFile bundle(file);
    return bundle.open(QIODevice::ReadOnly) ? bundle.readAll() : QByteArray();
}

} // namespace ArchiveFixture
