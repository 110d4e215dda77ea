#include "support/file_browsing_fixture.h"

#include "standin/stand_in_gate.h"
#include "support/task_wait.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class FileLoadingTest : public FileBrowsingFixture, public ::testing::Test {
protected:
    // The page is built here because every test below works through it.
    FileLoadingTest() { makePage(); }

    // Returns only once the load has ended, so the page can be checked straight away.
    void load(const GHContent& entry) { finish(page->loadFile(entry)); }
    // A click on a listing row whose load runs on its own.
    void click(const GHContent& entry) { page->openEntry(entry); }
};

TEST_F(FileLoadingTest, RequestsOddNamesAsEncodedSegmentsOfTheRawContents)
{
    const struct {
        const char* path;
        const char* encoded;
    } cases[] = {
        {"a b/notes.txt", "a%20b/notes.txt"},
        {"#1/x.c", "%231/x.c"},
        {"%/y.c", "%25/y.c"},
        {"q/?.md", "q/%3F.md"},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        serveRaw(QString::fromLatin1(c.encoded), "text of " + QByteArray(c.path) + "\n");
        load(fileEntry(path));
        const RecordedRequest sent = apiStandIn().lastRequest();
        // The request carries the encoded path, while the opened file further down keeps the plain
        // one.
        EXPECT_EQ(sent.path, contentsPath(QString::fromLatin1(c.encoded))) << c.path;
        EXPECT_TRUE(sent.rawQuery.isEmpty()) << c.path; // the default branch: no ref
        // Asks for the file's bytes themselves instead of JSON with Base64 inside.
        EXPECT_EQ(sent.header("Accept"), QByteArrayLiteral("application/vnd.github.raw"));
        EXPECT_EQ(page->file(), (FileText{.path = path, .content = QStringLiteral("text of %1\n").arg(path)}));
    }
}

TEST_F(FileLoadingTest, FetchesUpToAMillionBytesAndNeverALargerFile)
{
    serveRaw(QStringLiteral("big.txt"), QByteArray(1'000'000, 'x'));
    load(fileEntry(QStringLiteral("big.txt"), 1'000'000));
    ASSERT_TRUE(page->file());
    EXPECT_EQ(page->file()->content.size(), 1'000'000);
    EXPECT_FALSE(page->file()->binary);

    apiStandIn().clearRequests();
    // The size in the listing entry decides, before anything is sent. One byte over the limit
    // still replaces the open file, with an entry that has no content and is marked binary and
    // truncated.
    load(fileEntry(QStringLiteral("bigger.txt"), 1'000'001));
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
    EXPECT_EQ(page->file(), (FileText{.path = QStringLiteral("bigger.txt"), .binary = true, .truncated = true}));
}

TEST_F(FileLoadingTest, TextWithANulIsBinaryAndBadUtf8IsReplaced)
{
    // The explicit length 11 keeps the three NUL bytes, which a plain literal would lose. A binary
    // file opens with its content left empty.
    serveRaw(QStringLiteral("logo.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11));
    load(fileEntry(QStringLiteral("logo.png")));
    EXPECT_EQ(page->file(), (FileText{.path = QStringLiteral("logo.png"), .binary = true}));

    // A lone \xe9 is not valid UTF-8 and turns into U+FFFD. Opening for editing refuses the same
    // bytes, as the replaced character would be written back.
    serveRaw(QStringLiteral("latin.txt"), "caf\xe9\n");
    load(fileEntry(QStringLiteral("latin.txt")));
    EXPECT_EQ(page->file()->content, QStringLiteral("caf\uFFFD\n"));
    EXPECT_FALSE(page->file()->binary);
}

TEST_F(FileLoadingTest, AFailedLoadSaysWhyAndKeepsTheOpenFile)
{
    serveRaw(QStringLiteral("a.c"), "int a;\n");
    load(fileEntry(QStringLiteral("a.c")));
    apiStandIn().route(
        "GET", contentsPath(QStringLiteral("gone.c")), StandIn::errorReply(404, QStringLiteral("Not Found")));
    load(fileEntry(QStringLiteral("gone.c")));
    // The open file is replaced only by a load that succeeds.
    EXPECT_EQ(page->file()->path, QStringLiteral("a.c"));
    ASSERT_TRUE(toast());
    EXPECT_TRUE(toast()->contains(QStringLiteral("Not Found"))) << toast()->toStdString();
}

TEST_F(FileLoadingTest, TheLatestClickWins)
{
    StandInGate slow;
    apiStandIn().route("GET", contentsPath(QStringLiteral("slow.c")), StandInReply{.body = "slow\n"}).holdUntil(slow);
    serveRaw(QStringLiteral("fast.c"), "fast\n");

    // A QCoro task starts running when it is called, so this load is under way before the click
    // and is the older of the two.
    QCoro::Task<> first = page->loadFile(fileEntry(QStringLiteral("slow.c")));
    click(fileEntry(QStringLiteral("fast.c")));
    ASSERT_TRUE(waitUntil([&] { return page->file().has_value(); }));
    EXPECT_EQ(page->file()->path, QStringLiteral("fast.c"));

    // The earlier click's answer comes last and is dropped.
    slow.open();
    // Waits for the older load to end completely; otherwise the last check could pass merely
    // because its answer had not arrived yet.
    finish(std::move(first));
    EXPECT_EQ(page->file()->path, QStringLiteral("fast.c"));
}

TEST_F(FileLoadingTest, ALoadThatEndsAfterLeavingTheFolderDoesNotOpen)
{
    page->setDir(QStringLiteral("src"));
    StandInGate slow;
    apiStandIn()
        .route("GET", contentsPath(QStringLiteral("src/slow.c")), StandInReply{.body = "slow\n"})
        .holdUntil(slow);
    QCoro::Task<> loading = page->loadFile(fileEntry(QStringLiteral("src/slow.c")));
    // Leaves src for the root while the reply is still held at the gate.
    page->goUp();
    slow.open();
    finish(std::move(loading));
    EXPECT_EQ(page->dir(), QString());
    EXPECT_FALSE(page->file());
    // The result is dropped without a word, since leaving the folder is no error.
    EXPECT_FALSE(toast());
}

TEST_F(FileLoadingTest, FoldersOpenWithoutAClientAndFilesDoNot)
{
    model.session().setGh(std::nullopt);
    click(folderEntry(QStringLiteral("docs")));
    EXPECT_EQ(page->dir(), QStringLiteral("docs"));
    click(fileEntry(QStringLiteral("docs/a.md")));
    // Gives a load that was started by mistake the time to show itself before its absence is
    // checked.
    settleChanges();
    EXPECT_FALSE(page->file());
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

TEST_F(FileLoadingTest, MovingAboutClosesTheFileAndKeepsOrDropsThePick)
{
    serveRaw(QStringLiteral("src/app/main.c"), "int main;\n");
    page->setDir(QStringLiteral("src/app"));
    load(fileEntry(QStringLiteral("src/app/main.c")));
    page->setPicked(LineSpan{1, 1});

    page->showHistory(QStringLiteral("src/app/main.c"));
    EXPECT_EQ(page->tab(), QStringLiteral("commits"));
    EXPECT_EQ(page->commitPath(), QStringLiteral("src/app/main.c"));
    EXPECT_TRUE(page->file()); // still open on coming back
    EXPECT_EQ(page->picked(), (LineSpan{1, 1}));
    // An empty path means the history of the whole repository and is stored as nullopt, not as an
    // empty string.
    page->showHistory(QString());
    EXPECT_EQ(page->commitPath(), std::nullopt);

    // Index 0 keeps only the first piece, so the folder becomes src and not src/app.
    page->openCrumb({QStringLiteral("src"), QStringLiteral("app"), QStringLiteral("main.c")}, 0);
    EXPECT_EQ(page->dir(), QStringLiteral("src"));
    EXPECT_FALSE(page->file());
    EXPECT_FALSE(page->picked()); // a pick belongs to its file

    page->goToRoot();
    EXPECT_EQ(page->dir(), QString());
    click(folderEntry(QStringLiteral("docs")));
    EXPECT_EQ(page->dir(), QStringLiteral("docs"));
}

TEST_F(FileLoadingTest, CopyPutsTheTextOnTheClipboardAndNamesThePath)
{
    // Puts another text there first, so the check can't pass on what was already on the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
    const FileText file{.path = QStringLiteral("src/app/main.c"), .content = QStringLiteral("int main;\r\n\tx\n")};
    page->copyFile(file);
    // CR LF and the tab must come through unchanged.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), file.content);
    EXPECT_EQ(toast(), QStringLiteral("Copied src/app/main.c"));
}

} // namespace
