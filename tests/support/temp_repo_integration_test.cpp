/*
 * Checks the repository helper against real git. Each test builds an origin first, as clones,
 * branches and pull refs all come from it, then reads the result back through separate git
 * commands or from files on disk. The commits the helper returns are compared with what git itself
 * reports.
 */
#include "temp_repo.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {
// Its own names, apart from the files compiled with it.
namespace temp_repo_integration_test {

// A file that cannot be opened gives marker text, so a missing file cannot pass for an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class TempRepoTest : public ::testing::Test {
protected:
    GitResult git(const QString& folder, const QStringList& arguments) { return TempRepo::git(folder, arguments); }

    // Built anew for each test, so each has its own folder and no origin until it creates one.
    TempRepo repo;
};

TEST_F(TempRepoTest, OriginIsBareWithTheInitialFilesOnMain)
{
    // The length is given because the first byte is zero: without it the array would end there and
    // be empty.
    const QByteArray binary("\x00\x01\xff\n\r\n", 6);
    const QString initial = repo.createOrigin({{"README.md", "# Hi\n"}, {"assets/blob.bin", binary}});

    EXPECT_EQ(git(repo.originPath(), {"rev-parse", "--is-bare-repository"}).output(), "true");
    EXPECT_EQ(git(repo.originPath(), {"symbolic-ref", "HEAD"}).output(), "refs/heads/main");
    EXPECT_EQ(repo.originCommit("main"), initial);
    // Compares the raw bytes, since output() would turn them into text and drop the final line
    // break.
    EXPECT_EQ(git(repo.originPath(), {"show", "main:assets/blob.bin"}).standardOutput, binary);
    EXPECT_EQ(git(repo.originPath(), {"log", "-1", "--format=%an <%ae>|%cn <%ce>", "main"}).output(),
        "Test Author <author@example.com>|Test Committer <committer@example.com>");
}

TEST_F(TempRepoTest, CommitsGrowBranchesAndPullRefsPointAtThem)
{
    const QString initial = repo.createOrigin();
    const QString first = repo.commitToOrigin("feature", {{"src/a.txt", "one\n"}}, "Add a");
    const QString second = repo.commitToOrigin("feature", {{"src/a.txt", "two\n"}}, "Change a");
    const QString other = repo.createBranch("other", "main");
    const QString pull = repo.createPullRef(12, "feature");

    // The branch did not exist before the first commit, so its parent shows that it started at
    // main.
    EXPECT_EQ(git(repo.originPath(), {"rev-parse", first + "^"}).output(), initial);
    EXPECT_EQ(git(repo.originPath(), {"rev-parse", second + "^"}).output(), first);
    EXPECT_EQ(git(repo.originPath(), {"log", "-1", "--format=%s", "feature"}).output(), "Change a");
    EXPECT_EQ(other, initial);
    EXPECT_EQ(pull, second);
    EXPECT_EQ(repo.originCommit("main"), initial);

    const QString clone = repo.cloneOrigin("clone");
    EXPECT_EQ(readFile(clone + "/README.md"), "# Test\n");
    EXPECT_EQ(git(clone, {"ls-remote", "origin", "refs/pull/12/head"}).output(), second + "\trefs/pull/12/head");
    // Fetched by name because a plain clone takes branches and tags, not refs under refs/pull.
    git(clone, {"fetch", "--quiet", "origin", "pull/12/head"});
    EXPECT_EQ(git(clone, {"show", "FETCH_HEAD:src/a.txt"}).output(), "two");
    EXPECT_EQ(git(clone, {"remote", "get-url", "origin"}).output(), repo.originUrl());
}

TEST_F(TempRepoTest, WorktreeOfACloneIsOnItsNewBranch)
{
    repo.createOrigin();
    const QString feature = repo.commitToOrigin("feature", {{"f.txt", "f\n"}});
    const QString clone = repo.cloneOrigin("clone");

    // The slash in the folder name also covers a worktree in a nested folder.
    const QString worktree = repo.addWorktree(clone, "worktrees/topic", "topic", "origin/feature");

    EXPECT_EQ(git(worktree, {"symbolic-ref", "--short", "HEAD"}).output(), "topic");
    EXPECT_EQ(git(worktree, {"rev-parse", "HEAD"}).output(), feature);
    EXPECT_EQ(readFile(worktree + "/f.txt"), "f\n");
    // Both sides are made canonical so that a symbolic link in the temporary path does not make
    // equal folders differ.
    EXPECT_EQ(QDir(git(worktree, {"rev-parse", "--path-format=absolute", "--git-common-dir"}).output()).canonicalPath(),
        QDir(clone + "/.git").canonicalPath());
    EXPECT_EQ(git(clone, {"symbolic-ref", "--short", "HEAD"}).output(), "main");
}

TEST_F(TempRepoTest, FailingCommandFailsTheTestWithItsCommandAndError)
{
    repo.createOrigin();
    GitResult result;
    // The macro catches the failure that git() adds and fails unless there is exactly one,
    // containing this text. The assignment keeps the result for the checks below.
    EXPECT_NONFATAL_FAILURE(result = TempRepo::git(repo.originPath(), {"rev-parse", "--verify", "no-such-ref"}),
        "rev-parse --verify no-such-ref");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.standardError.contains("fatal")) << result.standardError.constData();

    // Runs outside the macro, so a failure added by tryGit would fail this test.
    const GitResult tolerated = TempRepo::tryGit(repo.originPath(), {"rev-parse", "--verify", "no-such-ref"});
    EXPECT_FALSE(tolerated.succeeded());
}

TEST_F(TempRepoTest, TheUsersGitConfigurationHasNoEffect)
{
    // The file is written and removed wherever HOME points, so this test relies on main having
    // moved HOME to a fresh temporary folder.
    const QString home = qEnvironmentVariable("HOME");
    ASSERT_FALSE(home.isEmpty());
    const QString configPath = home + "/.gitconfig";
    {
        QFile config(configPath);
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // Each setting would show if git read it: another branch name, another author, or an
        // attempt to sign the commit.
        config.write("[init]\n\tdefaultBranch = trunk\n[user]\n\tname = Someone Else\n[commit]\n\tgpgSign = true\n");
    }

    repo.createOrigin();
    const QString branch = git(repo.originPath(), {"symbolic-ref", "--short", "HEAD"}).output();
    const QString author = git(repo.originPath(), {"log", "-1", "--format=%an"}).output();
    // Removed once the answers are read, because later tests in the same process share this HOME.
    QFile::remove(configPath);

    EXPECT_EQ(branch, "main");
    EXPECT_EQ(author, "Test Author");
}

} // namespace temp_repo_integration_test
} // namespace
