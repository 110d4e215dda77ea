#include "agents/history_scan.h"

#include "secret_corpus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SecretScan::Hit;
using namespace SecretCorpus;

const QString first = QString(40, QLatin1Char('a'));
const QString second = QString(40, QLatin1Char('b'));

QByteArray github(unsigned seed) { return "gh" + QByteArray("p_") + body(36, seed); }
QByteArray aws(unsigned seed) { return "AK" + QByteArray("IA") + upper(16, seed); }

// The log's own lines, as publishing asks git for them.
QByteArray commit(const QString& sha, const QList<QByteArray>& message)
{
    QByteArray text = "commit " + sha.toLatin1() + '\n';
    for (const QByteArray& line : message)
        text += "    " + line + '\n';
    return text + '\n';
}

QByteArray newFile(const QByteArray& path, const QList<QByteArray>& lines)
{
    QByteArray text = "diff --git a/" + path + " b/" + path + "\nnew file mode 100644\nindex 0000000..1234567\n" +
                      "--- /dev/null\n+++ b/" + path + "\n@@ -0,0 +1," + QByteArray::number(lines.size()) + " @@\n";
    for (const QByteArray& line : lines)
        text += '+' + line + '\n';
    return text;
}

QByteArray changedFile(const QByteArray& path, const QByteArray& hunks)
{
    return "diff --git a/" + path + " b/" + path + "\nindex 1234567..89abcde 100644\n--- a/" + path + "\n+++ b/" + path +
           '\n' + hunks;
}

struct Found {
    Hit::Place place;
    QString path;
    std::optional<qint64> line;
    QString what;
    QString commit;
    friend bool operator==(const Found&, const Found&) = default;
};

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

std::vector<Found> scanned(const QByteArray& log, qsizetype chunk = 0, const QList<Hit>& released = {},
                           const QString& pending = second)
{
    HistoryScan scan(released, pending);
    if (chunk <= 0) {
        scan.feed(log);
    } else {
        for (qsizetype at = 0; at < log.size(); at += chunk)
            scan.feed(QByteArrayView(log).sliced(at, std::min(chunk, log.size() - at)));
    }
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

// Two commits: an earlier one that adds a token, a secret file and a message
// with a token, and the pending one that removes the token again, adds a key
// in a later hunk and has content lines shaped like the log's own lines.
QByteArray twoCommits()
{
    const QByteArray slack = "xo" + QByteArray("xb-") + body(11, 8, "0123456789") + "-" + body(24, 10);
    QByteArray log = commit(first, {"Add settings", "", "slack: " + slack});
    log += newFile("config.py", {"DEBUG = True", "TOKEN = '" + github(1) + "'"});
    log += newFile("deploy/.env", {"A=1"});
    log += commit(second, {"Tidy up"});
    log += changedFile("config.py", "@@ -2 +1,0 @@\n-TOKEN = '" + github(1) + "'\n");
    log += changedFile("notes.txt", "@@ -1,0 +2,4 @@\n++++ b/fake\n+commit " + first.toLatin1() +
                                        "\n+diff --git a/x b/x\n+key " + aws(2) + "\n@@ -9 +12 @@\n-old\n+gone " +
                                        github(3) + "\n\\ No newline at end of file\n");
    return log;
}

std::vector<Found> twoCommitsFound()
{
    using P = Hit::Place;
    return {
        {P::message, QString(), 3, slackLabel, first},
        {P::file, QStringLiteral("config.py"), 2, githubLabel, first},
        {P::fileName, QStringLiteral("deploy/.env"), std::nullopt, QStringLiteral("a file that holds secrets"), first},
        {P::file, QStringLiteral("notes.txt"), 5, awsLabel, QString()},
        {P::file, QStringLiteral("notes.txt"), 12, githubLabel, QString()},
    };
}

TEST(HistoryScanTest, ReadsEveryCommitsAddedLinesFileNamesAndMessageHoweverTheOutputIsCut)
{
    for (const qsizetype chunk : {qsizetype(1), qsizetype(7), qsizetype(4096)})
        expectHits(twoCommits(), twoCommitsFound(), chunk);
}

TEST(HistoryScanTest, ALastLineWithoutALineFeedIsRead)
{
    QByteArray log = commit(first, {"Add"}) + newFile("a.txt", {github(4)});
    log.chop(1);
    EXPECT_EQ(scanned(log).size(), 1u);
}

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
    const QByteArray binary = QByteArray("\x00\x01\x02", 3) + "\x7f" + "ELF\n" + github(8) + '\n';
    QByteArray log = commit(first, {"Add"});
    log += newFile("little.txt", gitLines(little));
    log += newFile("big.txt", gitLines(big));
    QByteArray hunk = "@@ -9,0 +10,2 @@\n";
    for (const QByteArray& line : gitLines(unmarked).mid(1))
        hunk += '+' + line + '\n';
    log += changedFile("late.txt", hunk);
    log += newFile("tool.bin", gitLines(binary));

    using P = Hit::Place;
    expectHits(log,
               {{P::file, QStringLiteral("little.txt"), 3, githubLabel, first},
                {P::file, QStringLiteral("big.txt"), 2, awsLabel, first},
                {P::file, QStringLiteral("late.txt"), 10, awsLabel, first},
                {P::file, QStringLiteral("tool.bin"), 2, githubLabel, first}},
               3);
}

TEST(HistoryScanTest, ALineLongerThanAPieceIsReadInOverlappingPieces)
{
    const qsizetype piece = HistoryScan::pieceBytes;
    QByteArray cut(piece * 2 + 1000, 'a');
    cut.replace(piece - 20, 42, ' ' + github(9) + ' '); // across the end of the first piece
    QByteArray atTheEnd(piece * 2 + 1000, 'b');
    atTheEnd += ' ' + aws(10);
    QByteArray log = commit(first, {"Add"});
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
    const QByteArray log = commit(first, {"Add"}) + newFile("a.py", {github(12), aws(13)}) +
                           commit(second, {"Again"}) + newFile("b.py", {github(12)});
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
    QByteArray log = commit(first, {"Add"}) + newFile("a.py", {github(14)}) + commit(second, {"Merge"}) +
                     newFile("a.py", {github(14)});
    QList<QByteArray> many;
    for (unsigned i = 0; i < 10; ++i)
        many.append(aws(20 + i));
    log += newFile("keys.txt", many);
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
    scan.scanText(Hit::Place::body, QString::fromLatin1("Fixes it.\n\nUse " + aws(16) + "\n" +
                                                        privateKeyHeader() + '\n' + base64(64, 17)));
    using P = Hit::Place;
    EXPECT_EQ(found(scan), (std::vector<Found>{{P::title, QString(), std::nullopt, githubLabel, QString()},
                                               {P::body, QString(), 3, awsLabel, QString()},
                                               {P::body, QString(), 4, QStringLiteral("a private key"), QString()}}));
}

} // namespace
