/*
 * Drives Mission::remove() against real git worktrees and a Trash folder on disk, then asks git,
 * the file system and the mission what is left. One test lets a fake agent run first; the others
 * set up the worktree by hand through addWorktree() and MissionAccess. Between them they hold
 * remove() to three rules: uncommitted work reaches the Trash or nothing is deleted, a pull
 * request keeps the branch, and a folder that isn't the mission's worktree stays as it is.
 */
#include "agents/mission.h"

#include "support/mission_fixture.h"
#include "support/task_wait.h"
#include "support/mission_access.h"
#include "support/write_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_delete_integration_test {

// A file that can't be opened reads as empty, so a comparison with expected text fails for a
// missing file too.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Asked for anew at each call, so the path follows the data folder the environment names at that
// moment.
QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

QString trashFiles() { return trashFolder() + QStringLiteral("/files"); }

// Every file below the folder, as paths relative to it, sorted.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // Hidden files are listed too, so a stray .gitignore or .git file in a Trash copy would show
    // up in the comparison.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator gives no fixed order; the expected lists are written in sorted order.
    files.sort();
    return files;
}

// Gives each test an empty Trash and the means to question the user's clone. The Trash is emptied
// before a test and not after it, so what the last one left stays on disk.
class MissionDeleteTest : public MissionFixture {
protected:
    // What an earlier deletion put into the Trash would read as this test's.
    MissionDeleteTest() { QDir(trashFolder()).removeRecursively(); }

    QString worktreesOfClone() const
    {
        return TempRepo::git(userClone, {QStringLiteral("worktree"), QStringLiteral("list")}).output();
    }
    // Empty when the clone has no such branch; otherwise git's listing line, with its two leading
    // marker columns.
    QString branchInClone(const QString& branch) const
    {
        return TempRepo::git(userClone, {QStringLiteral("branch"), QStringLiteral("--list"), branch}).output();
    }
    // A worktree of the user's clone on the mission's branch, as a finished run leaves it.
    QString addWorktree(Mission* mission, const QString& path)
    {
        // The -b makes git create the branch, so the command fails if the clone already has one of
        // that name.
        TempRepo::git(userClone,
            {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("--quiet"), QStringLiteral("-b"),
                mission->branch(), path, QStringLiteral("origin/main")});
        // remove() needs both: the clone to run git in and the worktree to take away. The last
        // test clears the checkout and nothing is deleted.
        MissionAccess(mission).setCheckout(userClone);
        MissionAccess(mission).setWorktree(path);
        return path;
    }
    // Leaves the worktree with no uncommitted work, new files included.
    static void commitAll(const QString& worktree)
    {
        TempRepo::git(worktree, {QStringLiteral("add"), QStringLiteral("-A")});
        TempRepo::git(worktree,
            {QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"),
                QStringLiteral("Mission work")});
    }
};

// A full run followed by a deletion without a pull request. Committed, ignored and uncommitted
// files are laid side by side so that the Trash copy shows which of them count as work to keep.
TEST_F(MissionDeleteTest, AMissionWithoutAPullRequestLosesItsWorktreeAndBranchAndItsUncommittedWorkGoesToTheTrash)
{
    addAgent(); // writes notes.txt and appends to README.md, uncommitted
    Mission* mission = makeMission();
    finish(mission->start());
    ASSERT_TRUE(waitForEnd(mission)) << textsOf(mission).join(QLatin1Char('\n')).toStdString();
    const QString worktree = mission->worktree().value_or(QString());
    ASSERT_TRUE(QFileInfo::exists(worktree));
    // Work committed on the branch, and a file the repository ignores.
    writeFile(worktree + QStringLiteral("/.gitignore"), "*.log\n");
    // Only .gitignore is staged, so the agent's notes.txt and README.md stay uncommitted through
    // this commit.
    TempRepo::git(worktree, {QStringLiteral("add"), QStringLiteral(".gitignore")});
    TempRepo::git(worktree,
        {QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"), QStringLiteral("Ignore logs")});
    writeFile(worktree + QStringLiteral("/build.log"), "noise\n");
    QDir().mkpath(worktree + QStringLiteral("/src/deep"));
    writeFile(worktree + QStringLiteral("/src/deep/new.c"), "int x;\n");
    ASSERT_TRUE(worktreesOfClone().contains(worktree));
    ASSERT_FALSE(branchInClone(mission->branch()).isEmpty());
    // The two are the run's own notes.txt and README.md; src/deep/new.c, written after the run
    // ended, isn't counted here although it is copied below.
    EXPECT_EQ(mission->deleteWarning(), QStringLiteral("2 changed files aren't on GitHub"));

    finish(mission->remove());

    EXPECT_FALSE(worktreesOfClone().contains(worktree));
    EXPECT_TRUE(branchInClone(mission->branch()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(worktree));
    EXPECT_EQ(mission->worktree(), std::nullopt);
    // Only the worktree is forgotten; the clone stays recorded.
    EXPECT_EQ(mission->checkout(), userClone);

    const QString copy = trashFiles() + QStringLiteral("/site mission-fix-login-3f2a (uncommitted work)");
    // The ignored build.log and the committed .gitignore are absent, and new.c keeps its folders.
    // The copy's name has the branch's slash turned into a hyphen.
    EXPECT_EQ(filesBelow(copy),
        (QStringList{QStringLiteral("README.md"), QStringLiteral("notes.txt"), QStringLiteral("src/deep/new.c")}));
    EXPECT_EQ(readFile(copy + QStringLiteral("/notes.txt")), "hello\n");
    // The whole file is kept, not just the line the agent appended.
    EXPECT_EQ(readFile(copy + QStringLiteral("/README.md")), "# Test\nSee notes.txt.\n");
    // The desktop Trash pairs each entry in files with a .trashinfo of the same name in info,
    // which file managers need to list and restore it.
    EXPECT_TRUE(QFileInfo::exists(
        trashFiles() + QStringLiteral("/../info/site mission-fix-login-3f2a (uncommitted work).trashinfo")));
}

TEST_F(MissionDeleteTest, WorkThatCannotGoToTheTrashKeepsEverythingSaysWhyAndLetsTheDeletionBeTriedAgain)
{
    Mission* mission = makeMission();
    const QString worktree = addWorktree(mission, expectedWorktree());
    writeFile(worktree + QStringLiteral("/draft.txt"), "mine\n");
    // A plain file where the Trash keeps what it holds.
    QDir().mkpath(trashFolder());
    // With a file in the place of the folder, nothing can be created below it, so the copy fails.
    writeFile(trashFiles(), "not a folder\n");

    const std::optional<QString> kept = finish(mission->remove());

    const QString why = QStringLiteral("The uncommitted work couldn't be copied to the Trash, so nothing was deleted.");
    // The reason is both returned to the caller and logged as an error; a deletion that succeeds
    // returns nothing.
    EXPECT_EQ(kept, why);
    EXPECT_EQ(textsOf(mission).constLast(), why);
    EXPECT_EQ(mission->log().constLast().kind, Kind::error);
    EXPECT_EQ(readFile(worktree + QStringLiteral("/draft.txt")), "mine\n");
    EXPECT_TRUE(worktreesOfClone().contains(worktree));
    EXPECT_FALSE(branchInClone(mission->branch()).isEmpty());
    EXPECT_EQ(mission->worktree(), worktree);

    // Once the obstacle is gone the same call works, which shows the failed attempt left the
    // mission fit for another.
    QFile::remove(trashFiles());
    EXPECT_EQ(finish(mission->remove()), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(worktree));
    EXPECT_EQ(mission->worktree(), std::nullopt);
    EXPECT_EQ(
        readFile(trashFiles() + QStringLiteral("/site mission-fix-login-3f2a (uncommitted work)/draft.txt")), "mine\n");
}

TEST_F(MissionDeleteTest, AMissionWithAPullRequestKeepsItsBranchAndNeedsNoTrashWhenEverythingIsCommitted)
{
    Mission* mission = makeMission();
    const QString worktree = addWorktree(mission, expectedWorktree());
    writeFile(worktree + QStringLiteral("/feature.txt"), "done\n");
    commitAll(worktree);
    // The stored address is what makes this a mission with a pull request; nothing is asked of
    // GitHub.
    MissionAccess(mission).setPrURL(QStringLiteral("https://github.com/octo/site/pull/3"));
    MissionAccess(mission).setStatus(Mission::Status::of(Status::published));

    finish(mission->remove());

    EXPECT_FALSE(worktreesOfClone().contains(worktree));
    EXPECT_FALSE(QFileInfo::exists(worktree));
    // Git puts two spaces before a branch that no worktree has checked out, so this also shows
    // that the worktree let go of it.
    EXPECT_EQ(branchInClone(mission->branch()), QStringLiteral("  ") + mission->branch());
    EXPECT_EQ(mission->worktree(), std::nullopt);
    // Holds as well when the folder was never created, since a missing folder lists no files.
    EXPECT_TRUE(filesBelow(trashFiles()).isEmpty());
}

TEST_F(MissionDeleteTest, AWorktreeWhoseFolderIsAlreadyGoneIsPrunedFromTheClone)
{
    Mission* mission = makeMission();
    const QString worktree = addWorktree(mission, repo.root() + QStringLiteral("/gone"));
    // Git still lists a worktree whose folder vanished until it is pruned, and won't delete a
    // branch it believes checked out there.
    QDir(worktree).removeRecursively();

    finish(mission->remove());

    EXPECT_FALSE(worktreesOfClone().contains(worktree));
    EXPECT_TRUE(branchInClone(mission->branch()).isEmpty());
    EXPECT_EQ(mission->worktree(), std::nullopt);
}

TEST_F(MissionDeleteTest, FoldersThatAreNotTheMissionsWorktreeAreLeftAlone)
{
    // A stored record that names the user's own clone as the worktree.
    Mission* onClone = makeMission();
    MissionAccess(onClone).setCheckout(userClone);
    MissionAccess(onClone).setWorktree(userClone);
    writeFile(userClone + QStringLiteral("/draft.txt"), "mine\n");
    finish(onClone->remove());
    EXPECT_EQ(readFile(userClone + QStringLiteral("/draft.txt")), "mine\n");
    EXPECT_TRUE(QFileInfo::exists(userClone + QStringLiteral("/.git")));
    // The draft is uncommitted work, yet it isn't copied either: the deletion keeps away from the
    // clone altogether.
    EXPECT_TRUE(filesBelow(trashFiles()).isEmpty());

    // No clone recorded: only the agent is stopped.
    Mission* noClone = makeMission(MissionSetup{.branch = QStringLiteral("mission/other")});
    const QString worktree = addWorktree(noClone, repo.root() + QStringLiteral("/other"));
    // Cleared after addWorktree(), which records the clone.
    MissionAccess(noClone).setCheckout(std::nullopt);
    finish(noClone->remove());
    EXPECT_TRUE(QFileInfo::exists(worktree));
    EXPECT_EQ(noClone->worktree(), worktree);
    EXPECT_FALSE(branchInClone(QStringLiteral("mission/other")).isEmpty());
}

} // namespace mission_delete_integration_test
} // namespace
