/*
 * Checks which scratch folders a sweep removes and which it leaves. The first test builds folders
 * in the states that a running, starting or killed instance leaves behind, told apart by a lock
 * file, a lock held on it and the folder's age. It then sweeps twice, with the held lock released
 * in between. The second takes this process's own folder and sweeps the real root around it.
 */
#include "platform/scratch_folder.h"

#include "platform/app_folders.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <utime.h>
#include <unistd.h>

namespace {
namespace scratch_folder_integration_test {

// Folders that instances left under one root, as a kill leaves them.
class ScratchSweep : public ::testing::Test {
protected:
    QString make(const QString& name, bool withLock, QDateTime written = QDateTime::currentDateTimeUtc())
    {
        const QString folder = root.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/quillmore-review-X")));
        QFile diff(folder + QStringLiteral("/quillmore-review-X/pr.diff"));
        EXPECT_TRUE(diff.open(QIODevice::WriteOnly));
        diff.write("diff --git a/private b/private\n");
        diff.close();
        if (withLock) {
            QFile lock(folder + QStringLiteral("/.lock"));
            EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
        }
        const utimbuf times{written.toSecsSinceEpoch(), written.toSecsSinceEpoch()};
        // Has to come last: making entries in the folder sets its time to now.
        EXPECT_EQ(::utime(QFile::encodeName(folder).constData(), &times), 0);
        return folder;
    }

    QTemporaryDir root;
};

TEST_F(ScratchSweep, RemovesFoldersNoInstanceHoldsAndKeepsTheRest)
{
    const QString killed = make(QStringLiteral("killed"), true, QDateTime::currentDateTimeUtc().addSecs(-60));
    // Three days old and still kept, since a held lock counts for more than age.
    const QString running = make(QStringLiteral("running"), true, QDateTime::currentDateTimeUtc().addDays(-3));
    // Without a lock file age decides: this one is new and stays, while the next, 7200 seconds
    // old, goes.
    const QString starting = make(QStringLiteral("starting"), false);
    const QString killedWhileStarting =
        make(QStringLiteral("killedWhileStarting"), false, QDateTime::currentDateTimeUtc().addSecs(-7200));
    // A running instance holds its lock on an open file of its own.
    const int held = ::open(QFile::encodeName(running + QStringLiteral("/.lock")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // An flock belongs to the open file and not to the process, so the sweep meets it as a
    // stranger's even from within this program.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    ScratchFolder::sweep(root.path());

    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(killedWhileStarting));
    EXPECT_TRUE(QFileInfo::exists(running + QStringLiteral("/quillmore-review-X/pr.diff")));
    EXPECT_TRUE(QFileInfo::exists(starting + QStringLiteral("/quillmore-review-X/pr.diff")));
    ::close(held);

    // Once its instance is gone, the next start removes it.
    ScratchFolder::sweep(root.path());
    // Closing the descriptor released the lock, though the lock file is still there.
    EXPECT_FALSE(QFileInfo::exists(running));
}

TEST(ScratchFolder, IsPrivateUnderTheCacheFolderAndSurvivesASweep)
{
    const QString folder = ScratchFolder::path();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QFileInfo(folder).path(), AppFolders::cachesPath() + QStringLiteral("/scratch"));
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
    // The mask drops the file type but keeps the special bits, so a setgid folder would fail as
    // well.
    EXPECT_EQ(status.st_mode & 07777, 0700u);

    ScratchFolder::sweep(ScratchFolder::rootPath());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

}
}
