/*
 * Runs FolderWatcher against a real clone and the kernel's own file events, while its batching
 * delay runs on a clock moved by hand. A test starts the watch, changes the tree from this thread,
 * a shell script or git, waits in real time until a batch has put a timer on the clock, and then
 * advances that clock. The spy's count grows over a whole test, so the steps compare it with its
 * value before. Quiet places are checked the other way round: after the queued events are read, no
 * timer may be pending.
 */
#include "workingcopy/folder_watcher.h"

#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/temp_repo.h"
#include "support/wait.h"
#include "support/write_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace folder_watcher_integration_test {

// Runs a shell script in `folder` as another process would write there, to its end.
void runScript(const QString& folder, const QString& script)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    // A fatal assertion returns from this helper only; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(process.waitForFinished(60000)) << script.toStdString();
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// The filter compares whole folder names, with case: node_modules matches at any depth,
// node_modules_old does not. Inside .git only some folders are left out, because a commit or a
// checkout shows in the index, HEAD and refs, which have to stay visible.
TEST(FolderWatcherIgnores, BusyPlacesAndNothingElse)
{
    const struct {
        const char* path;
        bool ignored;
    } cases[] = {
        {"/c/.git/objects/ab/", true},
        {"/c/.git/logs/refs/heads/", true},
        {"/c/.git/lfs/objects/", true},
        {"/c/.git/", false}, // index, HEAD
        {"/c/.git/refs/heads/", false},
        {"/c/node_modules/", true},
        {"/c/web/node_modules/left-pad/", true},
        {"/c/node_modules_old/", false},
        {"/c/.build/debug/", true},
        {"/c/DerivedData/", true},
        {"/c/derivedData/", false}, // case-sensitive
        {"/c/src/", false},
        {"/c", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderWatcher::ignores(QString::fromUtf8(c.path)), c.ignored) << c.path;
}

// A real clone, with the busy places in it before the watch starts, watched
// on the manual clock: a batch opens at the first change read and reports
// when the clock has moved half a second.
class FolderWatcherTest : public ::testing::Test {
protected:
    // The busy folders have to exist before start(), so that its first scan meets them; folders
    // that appear later take another path and have tests of their own.
    FolderWatcherTest()
    {
        repos.createOrigin({{QStringLiteral("README.md"), "# Site\n"}, {QStringLiteral("src/main.c"), "int x;\n"}});
        clone = repos.cloneOrigin(QStringLiteral("clone"));
        for (const char* folder :
            {"node_modules/pkg/lib", "web/node_modules/deep", ".git/lfs/objects", ".build/debug", "DerivedData/Build"})
            QDir(clone).mkpath(QString::fromUtf8(folder));
    }

    QString at(const char* relative) const { return clone + u'/' + QString::fromUtf8(relative); }

    // Reads what the kernel has queued so far: the writes of this thread and
    // of finished processes are all queued by now.
    static void readQueued()
    {
        // processEvents returns at once when nothing is pending, so this never waits for a late
        // event. Several turns let work that was posted while handling one event run as well.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }
    bool batchOpens()
    {
        // Real time passes here, not the clock's. Advancing before the timer is set would move the
        // clock past nothing, and the batch would then start from the later time.
        return waitUntil([this] { return clock.pendingCount() > 0; });
    }
    // Waits for the batch of what was just written and lets it end.
    void expectOneMoreChange()
    {
        // Checks both sides of the half second: a batch opened at time t has reported nothing at t
        // + 499 and exactly once at t + 500. It needs a batch opened at the clock's present time;
        // one already partly run down would report too early.
        const qsizetype before = changes.count();
        ASSERT_TRUE(batchOpens());
        clock.advance(499);
        EXPECT_EQ(changes.count(), before);
        clock.advance(1);
        EXPECT_EQ(changes.count(), before + 1);
    }

    TempRepo repos;
    QString clone;
    // The order of these three matters: the watcher is built on the clock and the spy on the
    // watcher, and they go in the reverse order.
    ManualClock clock;
    FolderWatcher watcher{clock};
    QSignalSpy changes{&watcher, &FolderWatcher::changed};
};

TEST_F(FolderWatcherTest, FileWrittenByAnotherProcessBringsOneChange)
{
    watcher.start(clone);
    EXPECT_FALSE(watcher.limited());
    runScript(clone, QStringLiteral("echo 'int y;' > src/util.c"));
    expectOneMoreChange();
    // Creating, writing and closing one file can raise several events; a second batch from any of
    // them would show up here.
    clock.advance(10000);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(FolderWatcherTest, BurstOfAThousandFilesBringsOneChange)
{
    watcher.start(clone);
    runScript(clone, QStringLiteral("i=0; while [ $i -lt 1000 ]; do echo $i > src/gen_$i.c; i=$((i+1)); done"));
    expectOneMoreChange();
    // Events left over from the burst would open a second batch now, and the long advance would
    // end it and raise the count to 2.
    readQueued();
    clock.advance(10000);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(FolderWatcherTest, WritesInBusyPlacesBringNone)
{
    watcher.start(clone);
    for (const char* path :
        {".git/objects/ab/cdef0123", ".git/logs/HEAD", ".git/lfs/objects/big.bin", "node_modules/pkg/lib/index.js",
            "web/node_modules/deep/a.js", ".build/debug/app.o", "DerivedData/Build/x.o"})
        writeFile(at(path), "x\n");
    readQueued();
    // No pending timer says more than no signal: an opened batch would stay silent until the clock
    // moved.
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(10000);
    EXPECT_EQ(changes.count(), 0);

    // The watch was live all along.
    writeFile(at("README.md"), "# Site, again\n");
    expectOneMoreChange();
}

TEST_F(FolderWatcherTest, DependencyFolderMadeAfterStartCountsOnceAndIsNotWatched)
{
    watcher.start(clone);
    // The number of folders in a fresh clone depends on git, so the tests compare with this count
    // instead of a fixed one.
    const int watched = watcher.watchCount();
    runScript(clone, QStringLiteral("mkdir -p app/node_modules/new/lib"));
    expectOneMoreChange();
    EXPECT_EQ(watcher.watchCount(), watched + 1); // app/ only

    // Three writes inside the ignored folder must not even open a batch, which shows that lib/ was
    // not picked up along with app/.
    runScript(clone, QStringLiteral("for f in a b c; do echo $f > app/node_modules/new/lib/$f.js; done"));
    readQueued();
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(FolderWatcherTest, CommitMadeInATerminalBringsOneChange)
{
    watcher.start(clone);
    // An empty commit touches no file of the working tree, so the change can only come from the
    // watched parts of .git.
    TempRepo::git(clone, {"commit", "--allow-empty", "-m", "From a terminal"});
    expectOneMoreChange();
    readQueued();
    clock.advance(10000);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(FolderWatcherTest, FoldersThatAppearAreWatchedWithTheirSubfolders)
{
    watcher.start(clone);
    const int watched = watcher.watchCount();

    // Made two levels at once, then filled.
    QDir(clone).mkpath(QStringLiteral("docs/guide"));
    // Waiting for both docs/ and docs/guide/ makes sure the inner folder is watched before a file
    // is written into it.
    ASSERT_TRUE(waitUntil([&] { return watcher.watchCount() == watched + 2; }));
    expectOneMoreChange();
    writeFile(at("docs/guide/intro.md"), "# Intro\n");
    expectOneMoreChange();

    // A tree moved in from outside, and a folder renamed inside.
    QDir(repos.root()).mkpath(QStringLiteral("outside/assets/icons"));
    ASSERT_TRUE(QDir().rename(repos.root() + QStringLiteral("/outside/assets"), at("assets")));
    // Two more for assets/ and icons/, which arrive by a single rename: only the top folder raises
    // an event in the clone, so the subfolder has to be found by looking inside.
    ASSERT_TRUE(waitUntil([&] { return watcher.watchCount() == watched + 4; }));
    expectOneMoreChange();
    writeFile(at("assets/icons/a.svg"), "<svg/>\n");
    expectOneMoreChange();

    ASSERT_TRUE(QDir().rename(at("docs"), at("manual")));
    expectOneMoreChange();
    // A rename inside the clone neither loses nor doubles a watch. The write below then shows that
    // the subfolder still reports under its new path.
    EXPECT_EQ(watcher.watchCount(), watched + 4);
    writeFile(at("manual/guide/intro.md"), "# Intro, moved\n");
    expectOneMoreChange();
}

TEST_F(FolderWatcherTest, LostEventsCountAsAChangeAndFoldersMadeAmongThemAreWatched)
{
    watcher.start(clone);
    const int watched = watcher.watchCount();
    // More events than the kernel queues by default (16384), unread.
    for (int i = 0; i < 7000; ++i)
        writeFile(clone + QStringLiteral("/src/f%1.c").arg(i), "x\n");
    QDir(clone).mkpath(QStringLiteral("late"));
    expectOneMoreChange();
    // The event for late/ came after the queue was full and is lost with the others, so the folder
    // has to be found without it.
    EXPECT_EQ(watcher.watchCount(), watched + 1);
    writeFile(at("late/a.c"), "x\n");
    expectOneMoreChange();
}

TEST_F(FolderWatcherTest, RootMovedAwayBringsAChange)
{
    watcher.start(clone);
    // The new name lies beside the clone, so the watched path itself no longer exists when the
    // batch reports.
    ASSERT_TRUE(QDir().rename(clone, repos.root() + QStringLiteral("/moved")));
    expectOneMoreChange();
}

TEST_F(FolderWatcherTest, StopEndsTheBatchUnderWayAndTheWatch)
{
    watcher.start(clone);
    writeFile(at("src/a.c"), "x\n");
    ASSERT_TRUE(batchOpens());
    watcher.stop();
    EXPECT_EQ(watcher.watchCount(), 0);
    // The batch opened before stop() would end in this stretch; it must have been dropped, not
    // just delayed.
    clock.advance(10000);
    writeFile(at("src/b.c"), "x\n");
    readQueued();
    clock.advance(10000);
    EXPECT_EQ(changes.count(), 0);

    // The same watcher can be started again, and the count still at 0 shows that nothing from the
    // first watch is carried over.
    watcher.start(clone);
    writeFile(at("src/c.c"), "x\n");
    expectOneMoreChange();
}

TEST_F(FolderWatcherTest, CloneInsideADependencyFolderIsNeverWatched)
{
    // The ignored name stands above the clone, yet it counts, since the filter sees the full path.
    // That is not the watch limit at work, so limited() stays false.
    const QString inside = repos.cloneOrigin(QStringLiteral("node_modules/clone"));
    watcher.start(inside);
    EXPECT_EQ(watcher.watchCount(), 0);
    EXPECT_FALSE(watcher.limited());
}

TEST_F(FolderWatcherTest, WatchLimitIsLoggedOnceAndTheShallowFoldersStayWatched)
{
    LogCapture log;
    // This watcher has its own clock, so batchOpens() and expectOneMoreChange(), which look at the
    // fixture's, can't be used here.
    ManualClock limitedClock;
    // The last argument allows two watches, fewer than the clone has folders.
    FolderWatcher small(limitedClock, nullptr, 2);
    QSignalSpy limitedChanges(&small, &FolderWatcher::limitedChanged);
    QSignalSpy smallChanges(&small, &FolderWatcher::changed);

    small.start(clone);
    EXPECT_TRUE(small.limited());
    EXPECT_EQ(limitedChanges.count(), 1);
    EXPECT_EQ(small.watchCount(), 2);
    ASSERT_EQ(log.warnings("quillmore.workingcopy").size(), 1);
    EXPECT_TRUE(log.warnings("quillmore.workingcopy").constFirst().contains(clone));

    // A folder that appears finds no room either; the log stays quiet.
    QDir(clone).mkpath(QStringLiteral("more"));
    ASSERT_TRUE(waitUntil([&] { return limitedClock.pendingCount() > 0; }));
    limitedClock.advance(500);
    EXPECT_EQ(smallChanges.count(), 1); // the root is watched
    EXPECT_EQ(small.watchCount(), 2);
    EXPECT_EQ(log.warnings("quillmore.workingcopy").size(), 1);

    // Stopping also clears the limited state, so it doesn't outlive the watch it described.
    small.stop();
    EXPECT_FALSE(small.limited());
}

}
}
