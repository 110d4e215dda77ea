#include "support/clone_fixture.h"

#include "support/log_capture.h"
#include "support/wait.h"
#include "workingcopy/folder_watcher.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace working_copy_watch_integration_test {

// The clone watched as the application watches it: the FolderWatcher factory,
// its batches on the fixture's manual clock.
class WorkingCopyWatch : public CloneFixture {
protected:
    // Waits for the watch to open a batch on what was just written, ends the
    // batch, and waits for the refresh it asked for.
    void expectOneRefresh()
    {
        const int before = copy->tick();
        ASSERT_TRUE(waitUntil([this] { return clock.pendingCount() > 0; }));
        clock.advance(500);
        ASSERT_TRUE(waitUntil([&] { return copy->tick() == before + 1; }));
        // Whatever the refresh itself stirred up has been read by now.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        clock.advance(10000);
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(copy->tick(), before + 1);
    }

    // What the platform says when the person switches to another program and
    // back (offscreen, no window is ever left for another program's).
    static void leaveAndReturn()
    {
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    }
};

TEST_F(WorkingCopyWatch, AFileWrittenByAnotherProcessBringsOneRefresh)
{
    copy->watch(WorkingCopy::folderWatcher(clock));
    auto* watcher = qobject_cast<FolderWatcher*>(copy->watcher());
    ASSERT_NE(watcher, nullptr);
    EXPECT_FALSE(watcher->limited());

    QProcess writer;
    writer.start(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("echo new > \"$1\"/src/new.txt"), QStringLiteral("sh"), clonePath});
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitCode(), 0);

    expectOneRefresh();
    ASSERT_EQ(copy->status().unstaged.size(), 1);
    EXPECT_EQ(copy->status().unstaged[0].path, QStringLiteral("src/new.txt"));
}

TEST_F(WorkingCopyWatch, OnlyALimitedWatchRefreshesWhenTheApplicationIsActivated)
{
    const LogCapture log; // the limit's warning
    // The limited watch sees the clone's root and nothing below it.
    copy->watch(WorkingCopy::folderWatcher(clock, 1));
    WorkingCopy full(repo, clonePath, clock);
    full.watch(WorkingCopy::folderWatcher(clock));
    ASSERT_TRUE(qobject_cast<FolderWatcher*>(copy->watcher())->limited());
    ASSERT_FALSE(qobject_cast<FolderWatcher*>(full.watcher())->limited());

    write(QStringLiteral("src/deep.txt"), "unseen\n");
    ASSERT_TRUE(waitUntil([this] { return clock.pendingCount() > 0; })); // the full watch saw it
    clock.advance(500);
    ASSERT_TRUE(waitUntil([&] { return full.tick() == 1; }));
    EXPECT_EQ(copy->tick(), 1);
    EXPECT_TRUE(copy->status().unstaged.isEmpty());

    leaveAndReturn();
    ASSERT_TRUE(waitUntil([this] { return copy->tick() == 2; }));
    EXPECT_EQ(copy->status().unstaged.size(), 1);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(copy->tick(), 2);
    EXPECT_EQ(full.tick(), 1);
}

}
}
