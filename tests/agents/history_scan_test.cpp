/*
 * Feeds HistoryScan with git log output, commit objects, archives and pull request text, all built
 * in memory, and compares the hits it gives back. Log text goes through feed, in one or many
 * pieces, and then finish, before hits or archives are read; scanCommitObject, scanArchive and
 * scanText are used without finish. Most log cases share one convention: first is a commit already
 * made, second is the pending one, whose hits carry an empty commit. Where a test sets secret
 * files, it does so before the first feed, so that the scan knows them when the log passes.
 */
#include "agents/history_scan.h"

#include "agents/archive_reader.h"

#include "support/archive_fixture.h"
#include "support/secret_corpus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Its own names, apart from the files compiled with it.
namespace history_scan_test {

using SecretScan::Hit;
using namespace SecretCorpus;

// Used in two ways: as the whole label of a hit, and after "looks like " in a description.
const QString damaged =
    QStringLiteral("an archive that can't be read (damaged, or packed in a way that isn't read here)");
const QString first = QString(40, QLatin1Char('a'));
const QString second = QString(40, QLatin1Char('b'));

// The prefix is joined at run time, so no whole token stands in this source. Tests that expect a
// repeated secret to count once rely on the same seed giving the same token.
QByteArray github(unsigned seed) { return "gh" + QByteArray("p_") + body(36, seed); }
QByteArray aws(unsigned seed) { return "AK" + QByteArray("IA") + upper(16, seed); }

// The log's own lines, as publishing asks git for them.
QByteArray commit(const QString& sha) { return "commit " + sha.toLatin1() + "\n\n"; }

QByteArray newFile(const QByteArray& path, const QList<QByteArray>& lines)
{
    QByteArray text = "diff --git a/" + path + " b/" + path + "\nnew file mode 100644\nindex 0000000..1234567\n"
        + "--- /dev/null\n+++ b/" + path + "\n@@ -0,0 +1," + QByteArray::number(lines.size()) + " @@\n";
    for (const QByteArray& line : lines)
        text += '+' + line + '\n';
    return text;
}

// The hunks are passed ready made, with their own @@ lines, signs and line feeds, so a test can
// choose the line numbers. The new blob is 89abcde, unlike the one newFile writes.
QByteArray changedFile(const QByteArray& path, const QByteArray& hunks)
{
    return "diff --git a/" + path + " b/" + path + "\nindex 1234567..89abcde 100644\n--- a/" + path + "\n+++ b/" + path
        + '\n' + hunks;
}

// The parts of a Hit that these tests compare. The defaulted operator== lets whole vectors be
// checked at once, order included, so hits must come in the order they were scanned.
struct Found {
    Hit::Place place;
    QString path;
    // Empty when a hit belongs to a name, a title or a commit's header lines and not to a numbered
    // line.
    std::optional<qint64> line;
    QString what;
    QString commit;
    friend bool operator==(const Found&, const Found&) = default;
};

// GoogleTest finds this function by its name and argument type and prints failed comparisons with
// it. A hit without a line shows as -1.
void PrintTo(const Found& f, std::ostream* os)
{
    *os << int(f.place) << ' ' << f.path.toStdString() << ':' << f.line.value_or(-1) << ' ' << f.what.toStdString()
        << ' ' << f.commit.left(7).toStdString();
}

std::vector<Found> found(const HistoryScan& scan)
{
    std::vector<Found> out;
    for (const Hit& hit : scan.hits())
        out.push_back({hit.place, hit.path, hit.line, hit.what, hit.commit});
    return out;
}

// A chunk of 0 feeds the log in one call. With the default pending id, hits from second are
// expected with an empty commit.
std::vector<Found> scanned(
    const QByteArray& log, qsizetype chunk = 0, const QList<Hit>& released = {}, const QString& pending = second)
{
    HistoryScan scan(released, pending);
    if (chunk <= 0) {
        scan.feed(log);
    } else {
        // The last piece may be shorter: 10 bytes in chunks of 7 are fed as 7 and 3. Without
        // std::min, sliced would reach past the end.
        for (qsizetype at = 0; at < log.size(); at += chunk)
            scan.feed(QByteArrayView(log).sliced(at, std::min(chunk, log.size() - at)));
    }
    // The log may stop in the middle of a line, and feed can't tell whether more is to come. This
    // call marks the end, so it has to stand before the hits are read.
    scan.finish();
    return found(scan);
}

// The log read whole and cut into pieces of `chunk` bytes gives the same hits.
void expectHits(const QByteArray& log, const std::vector<Found>& expected, qsizetype chunk)
{
    EXPECT_EQ(scanned(log), expected);
    EXPECT_EQ(scanned(log, chunk), expected) << "in pieces of " << chunk;
}

const QString githubLabel = QStringLiteral("a GitHub token");
const QString awsLabel = QStringLiteral("an AWS access key");
const QString slackLabel = QStringLiteral("a Slack token");

// Two commits: an earlier one that adds a token, a secret file and an empty
// file with a token in its name, and the pending one that removes the token
// again, adds a key in a later hunk and has content lines shaped like the
// log's own lines.
QByteArray twoCommits()
{
    QByteArray log = commit(first);
    log += newFile("config.py", {"DEBUG = True", "TOKEN = '" + github(1) + "'"});
    log += newFile("deploy/.env", {"A=1"});
    const QByteArray named = "logs/" + github(2) + ".log";
    // Git prints no ---, +++ or @@ lines for an empty file, so the path with the token in it can
    // be read from the diff --git line alone.
    log += "diff --git a/" + named + " b/" + named + "\nnew file mode 100644\nindex 0000000..e69de29\n";
    log += commit(second);
    // A removed line brings nothing new into the history, so the token it repeats must not be
    // reported for the pending commit.
    log += changedFile("config.py", "@@ -2 +1,0 @@\n-TOKEN = '" + github(1) + "'\n");
    log += changedFile("notes.txt",
        "@@ -1,0 +2,4 @@\n++++ b/fake\n+commit " + first.toLatin1() + "\n+diff --git a/x b/x\n+key " + aws(2)
            + "\n@@ -9 +12 @@\n-old\n+gone " + github(3) + "\n\\ No newline at end of file\n");
    return log;
}

std::vector<Found> twoCommitsFound()
{
    using P = Hit::Place;
    // In the reported path the token itself is replaced by an ellipsis, so the hit doesn't repeat
    // the secret. The last two hits come from the pending commit, hence the empty id.
    return {
        {P::file, QStringLiteral("config.py"), 2, githubLabel, first},
        {P::fileName, QStringLiteral("deploy/.env"), std::nullopt, QStringLiteral("a file that holds secrets"), first},
        {P::path, QStringLiteral("logs/….log"), std::nullopt, githubLabel, first},
        {P::file, QStringLiteral("notes.txt"), 5, awsLabel, QString()},
        {P::file, QStringLiteral("notes.txt"), 12, githubLabel, QString()},
    };
}

TEST(HistoryScanTest, ReadsEveryCommitsAddedLinesFileNamesAndMessageHoweverTheOutputIsCut)
{
    // Pieces of one byte put a cut inside every header, sign and token; the larger sizes put it at
    // varying places.
    for (const qsizetype chunk : {qsizetype(1), qsizetype(7), qsizetype(4096)})
        expectHits(twoCommits(), twoCommitsFound(), chunk);
}

TEST(HistoryScanTest, ReadsACommitObjectsHeadersAndItsWholeMessagePastANul)
{
    const QByteArray slack = "xo" + QByteArray("xb-") + body(11, 8, "0123456789") + "-" + body(24, 10);
    // The token in the author line is reported without a line number, since numbers count from the
    // first line of the message. There "Add settings" is 1, the line with the NUL is 3 and the
    // last key is 4. The NUL is added as a one-byte array because a "\0" literal would append
    // nothing.
    const QByteArray raw = "tree " + QByteArray(40, '1') + "\nparent " + QByteArray(40, '2') + "\nauthor " + github(3)
        + " <a@example.test> 1 +0000\ncommitter A <a@example.test> 1 +0000\n\n" + "Add settings\n\nbefore"
        + QByteArray(1, '\0') + "after " + slack + "\n" + aws(4) + "\n";
    HistoryScan scan({}, second);
    scan.scanCommitObject(first, QString::fromUtf8(raw));
    scan.scanCommitObject(second, QString::fromUtf8(raw).replace(QStringLiteral("Add"), QStringLiteral("Also")));
    using P = Hit::Place;
    EXPECT_EQ(found(scan),
        (std::vector<Found>{{P::message, QString(), std::nullopt, githubLabel, first},
            {P::message, QString(), 3, slackLabel, first}, {P::message, QString(), 4, awsLabel, first}}));
    // The same secrets again in the pending commit are the same hits.
    EXPECT_EQ(scan.count(), 3);
}

TEST(HistoryScanTest, ListsTheArchivesAFileNameOrFirstBytesAnnounce)
{
    // A name announces an archive in upper or lower case, and data.bin is known by its first four
    // bytes. The two letters PK alone, as in notes.txt, are not enough.
    const QByteArray log = commit(first) + newFile("dist/site.ZIP", {"PK"}) + newFile("data.bin", {"PK\x03\x04x"})
        + newFile("dump.tgz", {"x"}) + newFile("notes.txt", {"PK"}) +
        // A submodule's commit has no blob to read.
        "diff --git a/lib.zip b/lib.zip\nnew file mode 160000\nindex 0000000..abcdef0\n--- /dev/null\n"
        "+++ b/lib.zip\n@@ -0,0 +1 @@\n+Subproject commit abcdef0\n";
    HistoryScan scan;
    scan.feed(log);
    scan.finish();
    QStringList paths;
    // The blob and commit go with the path so that the archive's bytes can be fetched and handed
    // to scanArchive under the same three values.
    for (const HistoryScan::Archive& archive : scan.archives()) {
        EXPECT_EQ(archive.blob, QStringLiteral("1234567"));
        EXPECT_EQ(archive.commit, first);
        paths.append(archive.path);
    }
    EXPECT_EQ(
        paths, (QStringList{QStringLiteral("dist/site.ZIP"), QStringLiteral("data.bin"), QStringLiteral("dump.tgz")}));
}

TEST(HistoryScanTest, ReadsArchiveMembersAsFilesUnderTheArchivesPath)
{
    using ArchiveFixture::Entry;
    const QString unread = QStringLiteral("a file that holds secrets, in an archive that can't be read");
    // The entries marked true come back as encrypted. For .env the name alone is enough for a hit,
    // so its label joins both reasons; notes.txt is reported just because its content can't be
    // checked.
    const QByteArray zip = ArchiveFixture::zipOf({
        {"conf/app.txt", "name = site\ntoken = " + github(20) + "\n"},
        {"cache/" + github(21) + ".json", "{}"},
        {".env", "sealed", true},
        {"notes.txt", "sealed", true},
    });
    const QByteArray tarGz = ArchiveFixture::gzipOf(
        ArchiveFixture::tarOf({{"deep/key.txt", aws(22) + "\n"}, {".aws/credentials", "[default]\n"}}));
    // A gzip file with no tar inside counts as one member, named after the archive without .gz:
    // db/dump.sql.gz holds dump.sql, and the token is on its second line.
    const QByteArray dump = ArchiveFixture::gzipOf("-- dump\nINSERT INTO t VALUES ('" + github(23) + "');\n");

    HistoryScan scan({}, second);
    scan.scanArchive({QStringLiteral("dist/bundle.zip"), QString(), first}, zip);
    scan.scanArchive({QStringLiteral("backup.tar.gz"), QString(), second}, tarGz);
    scan.scanArchive({QStringLiteral("db/dump.sql.gz"), QString(), first}, dump);
    scan.scanArchive({QStringLiteral("broken.zip"), QString(), first}, "PK\x03\x04 not really");
    // A zip keeps its directory at the end, so half of the file has lost it. One hit for the whole
    // archive is expected, and none for members that lie in the half that is left.
    scan.scanArchive({QStringLiteral("cut.zip"), QString(), first}, zip.left(zip.size() / 2));

    using P = Hit::Place;
    EXPECT_EQ(found(scan),
        (std::vector<Found>{
            {P::file, QStringLiteral("dist/bundle.zip/conf/app.txt"), 2, githubLabel, first},
            {P::path, QStringLiteral("dist/bundle.zip/cache/….json"), std::nullopt, githubLabel, first},
            {P::fileName, QStringLiteral("dist/bundle.zip/.env"), std::nullopt, unread, first},
            {P::fileName, QStringLiteral("dist/bundle.zip/notes.txt"), std::nullopt,
                QStringLiteral("a file in an archive that can't be read (encrypted)"), first},
            {P::file, QStringLiteral("backup.tar.gz/deep/key.txt"), 1, awsLabel, QString()},
            {P::fileName, QStringLiteral("backup.tar.gz/.aws/credentials"), std::nullopt,
                QStringLiteral("a file that holds secrets"), QString()},
            {P::file, QStringLiteral("db/dump.sql.gz/dump.sql"), 2, githubLabel, first},
            {P::fileName, QStringLiteral("broken.zip"), std::nullopt, damaged, first},
            {P::fileName, QStringLiteral("cut.zip"), std::nullopt, damaged, first},
        }));
}

// Hits as the person reads them, the commit left out.
QStringList describedArchive(const QString& path, const QByteArray& bytes)
{
    // A new scan for each archive, so hits from one call can't show up in the next. It has no
    // pending id, so each description ends with the commit that is removed below.
    HistoryScan scan;
    scan.scanArchive({path, QStringLiteral("1234567"), first}, bytes);
    QStringList hits;
    for (const Hit& hit : scan.hits())
        hits.append(SecretScan::describe(hit).remove(QStringLiteral(" in commit aaaaaaa")));
    return hits;
}

TEST(HistoryScanTest, ReadsArchivesInsideArchivesAndHoldsWhatCantBeRead)
{
    using ArchiveFixture::Entry;
    const QList<Entry> files{{"app/.env", "API=1\n"}, {"app/conf.txt", "token = " + github(30) + "\n"}};
    const QByteArray tar = ArchiveFixture::tarOf(files);
    const QByteArray xz = ArchiveFixture::compressedBy(QStringLiteral("xz"), tar);
    const QByteArray bz2 = ArchiveFixture::compressedBy(QStringLiteral("bzip2"), tar);
    const QByteArray zst = ArchiveFixture::compressedBy(QStringLiteral("zstd"), tar);
    // An empty result means the compressor gave nothing to scan. The test stops here, before the
    // later comparisons fail for a reason that has nothing to do with reading archives.
    ASSERT_FALSE(xz.isEmpty() || bz2.isEmpty() || zst.isEmpty());
    // Five zips end up around the gzipped tar, each holding one member called inner.tar.gz. Four
    // of those members are really zips, so their bytes and not their name must decide how they are
    // opened. The fifth is the gzip itself, and there the scan is expected to stop and hold it.
    QByteArray deep = ArchiveFixture::gzipOf(tar);
    for (int level = 0; level < 5; ++level)
        deep = ArchiveFixture::zipOf({{"inner.tar.gz", deep}});
    // Unpacks past every limit from a few hundred kilobytes.
    const QByteArray bomb = ArchiveFixture::gzipOf(QByteArray(ArchiveReader::totalBytes + 1, 'a'));

    // The layer's name in the image is 64 letters with no extension, yet the files packed in it
    // must be found under it.
    const QString layer = QStringLiteral("image.tar/blobs/sha256/") + QString(64, QLatin1Char('a'));
    EXPECT_EQ(describedArchive(QStringLiteral("image.tar"), ArchiveFixture::savedImageOf(files)),
        (QStringList{layer + QStringLiteral("/app/.env looks like a file that holds secrets"),
            layer + QStringLiteral("/app/conf.txt:1 looks like a GitHub token")}));
    EXPECT_EQ(describedArchive(QStringLiteral("site.tar.xz"), xz),
        (QStringList{QStringLiteral("site.tar.xz/app/.env looks like a file that holds secrets"),
            QStringLiteral("site.tar.xz/app/conf.txt:1 looks like a GitHub token")}));
    EXPECT_EQ(describedArchive(QStringLiteral("site.tbz2"), bz2),
        (QStringList{QStringLiteral("site.tbz2/app/.env looks like a file that holds secrets"),
            QStringLiteral("site.tbz2/app/conf.txt:1 looks like a GitHub token")}));
    // Zstandard is not unpacked here, so the archive is held as a whole, with no word of the .env
    // and the token inside.
    EXPECT_EQ(describedArchive(QStringLiteral("site.tar.zst"), zst),
        QStringList{QStringLiteral("site.tar.zst looks like ") + damaged});
    EXPECT_EQ(describedArchive(QStringLiteral("deep.zip"), deep),
        QStringList{QStringLiteral("deep.zip/inner.tar.gz/inner.tar.gz/inner.tar.gz/inner.tar.gz/inner.tar.gz "
                                   "looks like an archive that can't be read (nested too deep to check)")});
    EXPECT_EQ(describedArchive(QStringLiteral("big.gz"), bomb),
        QStringList{QStringLiteral("big.gz looks like an archive that can't be read (too large to check)")});

    // For an archive too big to load, no bytes are passed. The hit has the same label as one that
    // grows too large while it is unpacked.
    HistoryScan large;
    large.archiveTooLarge({QStringLiteral("huge.tar.gz"), QStringLiteral("1234567"), first});
    ASSERT_EQ(large.hits().size(), 1);
    EXPECT_EQ(large.hits().first().what, QStringLiteral("an archive that can't be read (too large to check)"));
}

TEST(HistoryScanTest, ReadsTheTextAPdfDocumentPacks)
{
    using ArchiveFixture::PdfStream;
    const QByteArray token = github(40);
    // As writers set text: in pieces kerned apart, a character escaped.
    const QByteArray kerned = "BT /F1 12 Tf 72 720 Td (Deploy with ) Tj [(" + token.left(2) + ") -20 ("
        + token.mid(2, 1) + "\\137" + token.mid(4, 10) + ") 15 (" + token.mid(14) + ")] TJ ET\n";
    const QByteArray picture = QByteArray("\xFF\xD8\xFF\xE0", 4) + body(200, 43) + "\xFF\xD9";
    // A picture holds no text to read. The plain document below contains it too and must pass, so
    // an image stream alone is no reason to hold a PDF.
    const PdfStream image{"/Subtype /Image /Width 8 /Height 8 /Filter /DCTDecode", picture, false};
    const QByteArray plain = ArchiveFixture::pdfOf(
        {{"", ArchiveFixture::pageShowing({"Quarterly report", "All figures in thousands"})}, image});

    // The streams are numbered from object 3 in the order given, so the page text is object 3 and
    // the metadata object 4. The metadata is read as it stands, without text operators.
    EXPECT_EQ(describedArchive(QStringLiteral("docs/report.pdf"),
                  ArchiveFixture::pdfOf(
                      {{"", kerned}, {"/Type /Metadata /Subtype /XML", "<x:key>" + aws(41) + "</x:key>\n"}, image})),
        (QStringList{QStringLiteral("docs/report.pdf/object 3:1 looks like a GitHub token"),
            QStringLiteral("docs/report.pdf/object 4:1 looks like an AWS access key")}));
    EXPECT_EQ(describedArchive(QStringLiteral("docs/unpacked.pdf"),
                  ArchiveFixture::pdfOf({{"", ArchiveFixture::pageShowing({"one", "key (" + aws(42) + ")"}), false}})),
        QStringList{QStringLiteral("docs/unpacked.pdf/object 3:2 looks like an AWS access key")});
    EXPECT_EQ(describedArchive(QStringLiteral("docs/plain.pdf"), plain), QStringList());
    // The /Encrypt entry in the trailer holds the whole document, and the token in its stream gets
    // no hit of its own.
    EXPECT_EQ(describedArchive(QStringLiteral("docs/sealed.pdf"),
                  ArchiveFixture::pdfOf({{"", kerned}}, "<< /Root 1 0 R /Encrypt 9 0 R >>")),
        QStringList{QStringLiteral("docs/sealed.pdf looks like an archive that can't be read (encrypted)")});
    // One byte over the limit for a single member. Just that object is held, under its own number,
    // and not the document.
    EXPECT_EQ(describedArchive(QStringLiteral("docs/bomb.pdf"),
                  ArchiveFixture::pdfOf({{"", QByteArray(ArchiveReader::memberBytes + 1, 'a')}})),
        QStringList{QStringLiteral(
            "docs/bomb.pdf/object 3 looks like a file in an archive that can't be read (too large to check)")});

    // Its first line announces it, whatever its name.
    HistoryScan scan;
    scan.feed(commit(first) + newFile("scan-2024", plain.split('\n')));
    scan.finish();
    ASSERT_EQ(scan.archives().size(), 1);
    EXPECT_EQ(scan.archives().first().path, QStringLiteral("scan-2024"));
}

TEST(HistoryScanTest, TheBytesOfASecretFileUnderAnotherNameAreHeld)
{
    const QByteArray blob = "fedcba9";
    // Written out by hand because newFile always puts 1234567 in the index line, and this file
    // needs the blob of the secret file.
    const QByteArray log = commit(first) + "diff --git a/notes.txt b/notes.txt\nnew file mode 100644\nindex 0000000.."
        + blob + "\n--- /dev/null\n+++ b/notes.txt\n@@ -0,0 +1 @@\n+DB_PASSWORD=hunter\n"
        + newFile("other.txt", {"DB_PASSWORD=other"}) + commit(second)
        + changedFile("notes.txt", "@@ -1 +1 @@\n-DB_PASSWORD=hunter\n+DB_PASSWORD=changed\n");
    HistoryScan scan({}, second);
    // Each entry gives a path, a blob id and the bytes. The id in the log's index line shows that
    // notes.txt is a copy; other.txt has another id and another value, so it passes.
    scan.setSecretFiles({{QStringLiteral("config/.env"), QString::fromLatin1(blob), "DB_PASSWORD=hunter\n"}});
    scan.feed(log);
    scan.finish();
    // Changed later, notes.txt is other bytes.
    EXPECT_EQ(found(scan),
        (std::vector<Found>{{Hit::Place::fileName, QStringLiteral("notes.txt"), std::nullopt,
            QStringLiteral("a file that holds secrets (the same bytes as config/.env)"), first}}));
}

TEST(HistoryScanTest, ASecretFilesValuesInAnyOtherFileAreHeldWhateverItsLineEnds)
{
    const QByteArray password = body(20, 44);
    // In the env file this value is in double quotes, in client.js in single quotes and under
    // another name. The bare value has to match, without the quotes or the carriage return.
    const QByteArray token = body(32, 45);
    const QByteArray env = "# local settings\r\nexport DB_PASSWORD=" + password + "\r\nAPI_TOKEN=\"" + token
        + "\"\r\nPORT=3000\r\nDEBUG=true\r\nAPI_URL=https://api.example.test\r\nSHORT_PASS=hunt\r\n";
    const QByteArray log = commit(first)
        + newFile("notes.txt", {"PORT=3000", "DB_PASSWORD=" + password, "API_URL=https://api.example.test"})
        + newFile("src/client.js", {"const token = '" + token + "';\r"})
        + newFile("config/short.txt", {"SHORT_PASS=hunt\r", "x = hunt"})
        // A template shares the lines that hold no secret.
        + newFile(".env.example",
            {"DB_PASSWORD=your-password-here", "API_TOKEN=", "PORT=3000", "DEBUG=true",
                "API_URL=https://api.example.test", "SHORT_PASS=changeme"})
        + newFile("deploy/.env", {"DB_PASSWORD=" + password});
    HistoryScan scan({}, second);
    scan.setSecretFiles({{QStringLiteral(".env"), QStringLiteral("fedcba9"), env}});
    scan.feed(log);
    scan.finish();

    using P = Hit::Place;
    const QString copied = QStringLiteral("a secret from .env");
    // deploy/.env is reported once, by its name, although its only line also repeats a password
    // from the secret file. The port, debug and address lines match too, but give no hits.
    EXPECT_EQ(found(scan),
        (std::vector<Found>{{P::file, QStringLiteral("notes.txt"), 2, copied, first},
            {P::file, QStringLiteral("src/client.js"), 1, copied, first},
            {P::file, QStringLiteral("config/short.txt"), 1, copied, first},
            {P::fileName, QStringLiteral("deploy/.env"), std::nullopt, QStringLiteral("a file that holds secrets"),
                first}}));
}

TEST(HistoryScanTest, ALastLineWithoutALineFeedIsRead)
{
    QByteArray log = commit(first) + newFile("a.txt", {github(4)});
    // Takes off the line feed after the token, so the line is still open when the last piece has
    // been fed.
    log.chop(1);
    EXPECT_EQ(scanned(log).size(), 1u);
}

// Good for ASCII text alone, as each byte becomes one pair: "a" gives 61 00 in little endian and
// 00 61 in big endian. The byte order mark is left to the caller.
QByteArray utf16(const QByteArray& text, bool littleEndian)
{
    QByteArray out;
    for (const char c : text)
        out += littleEndian ? QByteArray(1, c) + '\0' : '\0' + QByteArray(1, c);
    return out;
}

// The lines git shows for a UTF-16 text: cut after each 0x0A byte.
QList<QByteArray> gitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    // A text that ends in 0x0A would otherwise gain an empty line. In little endian the last 0x0A
    // is followed by a zero byte, so there a line with that single byte stays, and each line after
    // the first begins with the zero of the line feed before it.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TEST(HistoryScanTest, ReadsUtf16ByItsByteOrderMarkAndTextAmongNulsWithoutThem)
{
    const QByteArray little = "\xFF\xFE" + utf16("one\ntwo\nkey = " + github(5) + "\n", true);
    const QByteArray big = "\xFE\xFF" + utf16("one\n" + aws(6) + "\n", false);
    // A change further down a UTF-16 file: its mark is not in view.
    const QByteArray unmarked = utf16("\nsecond = " + aws(7) + "\n", true);
    // The length of 3 keeps the leading NUL, which would otherwise end the string at once. "ELF"
    // is a separate literal because the E would be read as part of the \x7f escape.
    const QByteArray binary = QByteArray("\x00\x01\x02", 3) + "\x7f" + "ELF\n" + github(8) + '\n';
    // U+4E0A's low byte is 0x0A: git cuts the line inside the character.
    const QByteArray cut = "\xFF\xFE" + utf16("one\n", true) + "\x0A\x4E" + utf16(" key = " + github(24) + "\n", true);
    QByteArray log = commit(first);
    log += newFile("little.txt", gitLines(little));
    log += newFile("big.txt", gitLines(big));
    QByteArray hunk = "@@ -9,0 +10,2 @@\n";
    for (const QByteArray& line : gitLines(unmarked).mid(1))
        hunk += '+' + line + '\n';
    log += changedFile("late.txt", hunk);
    log += newFile("tool.bin", gitLines(binary));
    log += newFile("cut.txt", gitLines(cut));
    // A later hunk of a marked file: its first line follows a cut that may be
    // inside a character (U+0A05 has 0x0A as its high byte, so the pairs start
    // right away here) and is read both ways.
    const QByteArray later = "\x05\x0A" + utf16(" key = " + aws(25) + "\n", true);
    // The first hunk shows the mark, the second doesn't but belongs to the same file. Index 1
    // skips the lone 0x05 byte, so the added line starts with a whole pair.
    log += changedFile("marked.txt",
        "@@ -1 +1 @@\n-old\n+\xFF\xFE" + utf16("one", true) + "\n@@ -9,0 +10 @@\n+" + gitLines(later)[1] + '\n');

    using P = Hit::Place;
    expectHits(log,
        {{P::file, QStringLiteral("little.txt"), 3, githubLabel, first},
            {P::file, QStringLiteral("big.txt"), 2, awsLabel, first},
            {P::file, QStringLiteral("late.txt"), 10, awsLabel, first},
            {P::file, QStringLiteral("tool.bin"), 2, githubLabel, first},
            {P::file, QStringLiteral("cut.txt"), 3, githubLabel, first},
            {P::file, QStringLiteral("marked.txt"), 10, awsLabel, first}},
        3);
}

TEST(HistoryScanTest, ALineLongerThanAPieceIsReadInOverlappingPieces)
{
    const qsizetype piece = HistoryScan::pieceBytes;
    QByteArray cut(piece * 2 + 1000, 'a');
    // One space, 40 bytes of token and one space make 42, so the line keeps its length. The token
    // runs from piece - 19 to piece + 20: 19 bytes lie before the border and 21 after it, and
    // neither side alone holds all of it. Only the overlap does, and it must still give a single
    // hit.
    cut.replace(piece - 20, 42, ' ' + github(9) + ' '); // across the end of the first piece
    QByteArray atTheEnd(piece * 2 + 1000, 'b');
    // This token ends on the last byte of its line, with nothing behind it. The short line that
    // follows shows that long lines count as one each.
    atTheEnd += ' ' + aws(10);
    QByteArray log = commit(first);
    log += newFile("minified.js", {"x", cut, atTheEnd, "tail " + github(11)});

    using P = Hit::Place;
    expectHits(log,
        {{P::file, QStringLiteral("minified.js"), 2, githubLabel, first},
            {P::file, QStringLiteral("minified.js"), 3, awsLabel, first},
            {P::file, QStringLiteral("minified.js"), 4, githubLabel, first}},
        65536);
}

TEST(HistoryScanTest, LeavesOutReleasedHitsWhicheverCommitBringsThem)
{
    const QByteArray log =
        commit(first) + newFile("a.py", {github(12), aws(13)}) + commit(second) + newFile("b.py", {github(12)});
    HistoryScan all;
    all.feed(log);
    all.finish();
    ASSERT_EQ(all.hits().size(), 3);
    // Released as a pending commit showed it, before it was made.
    Hit released = all.hits().first();
    released.commit.clear();

    using P = Hit::Place;
    EXPECT_EQ(scanned(log, 0, {released}),
        (std::vector<Found>{{P::file, QStringLiteral("a.py"), 2, awsLabel, first},
            {P::file, QStringLiteral("b.py"), 1, githubLabel, QString()}}));
}

TEST(HistoryScanTest, KeepsOneHitPerSecretAndCountsTheRest)
{
    // A merge shows again what its second parent brought.
    QByteArray log = commit(first) + newFile("a.py", {github(14)}) + commit(second) + newFile("a.py", {github(14)});
    QList<QByteArray> many;
    for (unsigned i = 0; i < 10; ++i)
        many.append(aws(20 + i));
    log += newFile("keys.txt", many);
    // The last argument limits how many hits are kept. The repeated token counts once and the ten
    // keys once each, so count gives 11 while hits holds 4.
    HistoryScan scan({}, QString(), 4);
    scan.feed(log);
    scan.finish();
    EXPECT_EQ(scan.hits().size(), 4);
    EXPECT_EQ(scan.count(), 11);
}

TEST(HistoryScanTest, ReadsAPullRequestsTitleAndBody)
{
    HistoryScan scan;
    scan.scanText(Hit::Place::title, QString::fromLatin1("Fix with " + github(15)));
    scan.scanText(Hit::Place::body,
        QString::fromLatin1("Fixes it.\n\nUse " + aws(16) + "\n" + privateKeyHeader() + '\n' + base64(64, 17)));
    using P = Hit::Place;
    EXPECT_EQ(found(scan),
        (std::vector<Found>{{P::title, QString(), std::nullopt, githubLabel, QString()},
            {P::body, QString(), 3, awsLabel, QString()},
            {P::body, QString(), 4, QStringLiteral("a private key"), QString()}}));
}

} // namespace history_scan_test
} // namespace
