/*
 * Takes PullCheckouts through opening, reusing and removing local checkouts of a pull request,
 * with real git repositories and a fake gh. The fixture links three places: a bare origin, the
 * user's clone, and the checkout folder that becomes a worktree of that clone. open() and remove()
 * run a task to its end, after which the tests look at the folder, the clone's branches, the toast
 * and the recorded launches. A checkout also holds the shared RepoGate while it works, so set-ups
 * of one repository don't overlap.
 */
#include "workingcopy/pull_checkouts.h"

#include "support/no_earlier_clones.h"
#include "agents/repo_gate.h"
#include "model/overlays.h"
#include "platform/app_folders.h"
#include "platform/defaults.h"
#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/temp_repo.h"
#include "support/write_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace pull_checkouts_integration_test {

// One recorded launch; busy tells whether the overlay was showing work at that very moment.
struct Opened {
    QString app;
    QString folder;
    QStringList files;
    bool busy = false;
};

// Pull request #7 of octo/site, whose head is the branch "feature" of a real
// bare origin that git reaches through the GitHub address (the test home's git
// configuration rewrites it); the user's clone sits in ~/Projects/site. gh is
// a fake that checks the pull request out the way gh does for a branch of the
// same repository, onto the branch "feature" or the one given with --branch;
// it knows no other number, and fails without --branch while `failFirst` is
// set. What would leave the application is recorded instead.
class PullCheckoutsTest : public ::testing::Test, private NoEarlierClones {
protected:
    static inline const QString gitHubUrl = QStringLiteral("https://github.com/octo/site.git");

    PullCheckoutsTest()
    {
        // Checkouts and trashed folders lie outside the temporary repositories and outlive a test.
        // A leftover pr-7 would be reused as a checkout, or be mistaken in the Trash for the one
        // just removed.
        QDir(AppFolders::applicationSupportPath() + QStringLiteral("/reviews")).removeRecursively();
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash"))
            .removeRecursively();
        repos.createOrigin({{QStringLiteral("README.md"), "# Site\n"}});
        head = repos.commitToOrigin(QStringLiteral("feature"), {{QStringLiteral("src/a.txt"), "a\n"}});
        QFile config(QDir::homePath() + QStringLiteral("/.gitconfig"));
        EXPECT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // With insteadOf, git swaps an address that begins with the GitHub one for the origin's
        // path, so fetches stay on this disk although the clone's remote names GitHub.
        QTextStream(&config) << "[url \"" << repos.originUrl() << "\"]\n\tinsteadOf = " << gitHubUrl << "\n";
        // Closing writes out what is still buffered; the git processes started below read the
        // file.
        config.close();
        clone = QDir::homePath() + QStringLiteral("/Projects/site");
        QDir().mkpath(clone);
        // Cloned from the path first and pointed at GitHub afterwards, so that the clone's origin
        // looks like that of a user's own clone.
        TempRepo::git(repos.root(), {QStringLiteral("clone"), QStringLiteral("--quiet"), repos.originUrl(), clone});
        TempRepo::git(
            clone, {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("origin"), gitHubUrl});
        // Records where the user's clone is, under the repository's full name.
        Defaults::shared().set(QStringLiteral("checkout.octo/site"), clone);
        // For "pr checkout 7 -R octo/site --branch pr-7" the number is $3, the option $6 and the
        // branch $7. An unknown number fails before the marker is looked at, so it fails on both
        // attempts. With -B an existing branch is reset instead of being an error.
        fakes.add({.name = QStringLiteral("gh"), .recordArguments = true, .script = R"(
[ "$3" = 7 ] || { echo "GraphQL: Could not resolve to a PullRequest with the number of $3." >&2; exit 1; }
branch=feature
if [ "$6" = --branch ]; then branch="$7"; elif [ -e "$FAKE_DIR/fail-first" ]; then echo "branch in use" >&2; exit 1; fi
git fetch -q origin +refs/heads/feature:refs/remotes/origin/feature && git checkout -q -B "$branch" --track origin/feature
)"});
    }

    // The marker stays for the rest of the test, so each later call without --branch fails too.
    void failFirstAttempt() { writeFile(fakes.path() + QStringLiteral("/fail-first"), ""); }

    PullCheckouts::Launcher launcher()
    {
        // Both callbacks only record, and they touch the members when called, not when the
        // launcher is made.
        return {.open =
                    [this](const LocalApp& app, const QString& folder, const QStringList& files) {
                        opened.append({app.id, folder, files, overlays.busy()});
                    },
            .reveal = [this](const QString& folder) { revealed.append(folder); }};
    }

    // The path is optional in general; the dereference relies on this repository name having one.
    static QString folder(qint64 number = 7) { return *pullCheckoutPath(QStringLiteral("octo/site"), number); }
    static QString headOf(const QString& path) { return TempRepo::git(path, {"rev-parse", "HEAD"}).output(); }
    static QString branchOf(const QString& path)
    {
        return TempRepo::git(path, {"rev-parse", "--abbrev-ref", "HEAD"}).output();
    }
    QStringList branchesOfClone() const
    {
        return TempRepo::git(clone, {"branch", "--format=%(refname:short)"}).output().split(u'\n');
    }
    static QString trashed(const QString& name)
    {
        // The layout of the desktop's Trash: the items themselves lie in its files folder.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files/")
            + name;
    }

    // Without an app the folder is revealed instead of opened, so such a call adds to `revealed`
    // and leaves `opened` alone.
    void open(qint64 number, std::optional<LocalApp> app = std::nullopt, QStringList files = {})
    {
        finish(checkouts.openCheckout(Records::pull(repo.fullName, number), repo, std::move(app), std::move(files)));
    }
    void remove(qint64 number = 7) { finish(checkouts.removeCheckout(Records::pull(repo.fullName, number), repo)); }

    TempRepo repos;
    FakePrograms fakes;
    FakeLoginShell shell{fakes};
    QString head;
    QString clone;
    GHRepo repo = Records::repo(QStringLiteral("octo/site"));
    ManualClock clock;
    Overlays overlays{clock};
    QList<Opened> opened;
    QStringList revealed;
    // Declared last, since it is built on the overlays and its launcher writes to the two lists
    // above.
    PullCheckouts checkouts{overlays, launcher()};
};

const LocalApp editor{QStringLiteral("code"), QStringLiteral("VS Code"), false, QStringLiteral("code")};

TEST_F(PullCheckoutsTest, ANewCheckoutIsAWorktreeOfTheUsersCloneOpenedWithTheFirstFiveFiles)
{
    // None of these files exists in the checkout; the list is only cut to five here, and names are
    // not checked before the launcher gets them.
    const QStringList files{"1", "2", "3", "4", "5", "6", "7", "8"};
    open(7, editor, files);

    EXPECT_EQ(headOf(folder()), head);
    EXPECT_EQ(branchOf(folder()), QStringLiteral("feature"));
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("/.git")).isFile()); // a worktree, not a clone of its own
    EXPECT_TRUE(TempRepo::git(clone, {"worktree", "list"}).output().contains(folder()));
    // The first attempt names no branch, which lets gh choose the pull request's own.
    EXPECT_EQ(
        fakes.invocations(QStringLiteral("gh")), (QList<QStringList>{{"pr", "checkout", "7", "-R", "octo/site"}}));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].app, QStringLiteral("code"));
    EXPECT_EQ(opened[0].folder, folder());
    EXPECT_EQ(opened[0].files, files.mid(0, 5));
    // The program is started while the work is still shown as under way, and the busy state is
    // gone once the task has ended.
    EXPECT_TRUE(opened[0].busy);
    EXPECT_FALSE(overlays.busy());
    QString shown = folder();
    shown.replace(QDir::homePath(), QStringLiteral("~"));
    EXPECT_TRUE(shown.startsWith(u'~'));
    EXPECT_EQ(overlays.toast(), QStringLiteral("#7 is checked out in ") + shown);
}

TEST_F(PullCheckoutsTest, AReusedCheckoutFastForwardsWhileCleanAndIsLeftAloneWithTheUsersChanges)
{
    open(7);
    EXPECT_EQ(revealed, QStringList{folder()});

    // The origin moves on while the checkout is clean, so opening it again brings it to the new
    // commit.
    const QString pushed = repos.commitToOrigin(QStringLiteral("feature"), {{QStringLiteral("src/a.txt"), "a2\n"}});
    open(7);
    EXPECT_EQ(headOf(folder()), pushed);
    EXPECT_EQ(fakes.invocations(QStringLiteral("gh")).size(), 1); // reused, not checked out again

    writeFile(folder() + QStringLiteral("/src/a.txt"), "mine\n");
    // This commit touches another file than the user's edit and would merge without conflict; the
    // checkout still stays where it was, because any uncommitted change stops the update.
    repos.commitToOrigin(QStringLiteral("feature"), {{QStringLiteral("src/b.txt"), "b\n"}});
    open(7);
    EXPECT_EQ(headOf(folder()), pushed);
    EXPECT_EQ(overlays.toast(), QStringLiteral("#7 is checked out in ") + folder().replace(QDir::homePath(), "~"));
}

TEST_F(PullCheckoutsTest, ACheckoutWaitsWhileAnotherSetUpHoldsTheRepository)
{
    // The key is made from another spelling than the octo/site of the checkout. That the checkout
    // waits on it shows that case doesn't matter.
    const QString key = RepoGate::key(QStringLiteral("Octo/Site"));
    finish(RepoGate::shared().acquire(key));
    // The task starts running at once and stops at the gate. The turn of the event loop below
    // gives it the chance to go on if nothing held it.
    QCoro::Task<QString> checkout = PullCheckouts::checkOutPull(repo, 7);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_TRUE(fakes.invocations(QStringLiteral("gh")).isEmpty());

    RepoGate::shared().release(key);
    EXPECT_EQ(finish(std::move(checkout)), folder());
    // The checkout took the gate after the release above and has to give it back itself, or the
    // next set-up would wait forever.
    EXPECT_FALSE(RepoGate::shared().busy(key));
}

TEST_F(PullCheckoutsTest, TheSecondAttemptUsesTheFallbackBranchAndAFailureLeavesNoWorktree)
{
    // The first attempt fails as if the branch were in use, so the second one names pr-7 and
    // forces it.
    failFirstAttempt();
    open(7);
    EXPECT_EQ(branchOf(folder()), QStringLiteral("pr-7"));
    EXPECT_EQ(fakes.invocations(QStringLiteral("gh")).last(),
        (QStringList{"pr", "checkout", "7", "-R", "octo/site", "--branch", "pr-7", "--force"}));

    open(99);
    // The user sees gh's own words, and the worktree made for the attempt is gone from both the
    // disk and the clone's list.
    EXPECT_EQ(overlays.toast(),
        QStringLiteral("Couldn't check out #99: GraphQL: Could not resolve to a PullRequest with the number of 99."));
    EXPECT_FALSE(QFileInfo::exists(folder(99)));
    EXPECT_FALSE(overlays.busy());
    EXPECT_FALSE(TempRepo::git(clone, {"worktree", "list"}).output().contains(folder(99)));

    // A folder in the way is not taken over.
    QDir().mkpath(folder(8) + QStringLiteral("/notes"));
    open(8);
    EXPECT_TRUE(overlays.toast()->startsWith(QStringLiteral("Couldn't make a worktree: ")))
        << overlays.toast()->toStdString();
    // The failed attempt must not clean up a folder it didn't make, so the notes survive.
    EXPECT_TRUE(QFileInfo::exists(folder(8) + QStringLiteral("/notes")));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PullCheckoutsTest, RemovalKeepsUncommittedWorkAndOtherwiseTrashesTheCheckoutAndItsFallbackBranch)
{
    // Only the second attempt makes pr-7, and removal deletes no branch but that one, so the first
    // has to fail here.
    failFirstAttempt();
    open(7);
    // A file git doesn't track yet counts as uncommitted work too.
    writeFile(folder() + QStringLiteral("/new.txt"), "draft\n");
    remove();
    EXPECT_EQ(overlays.toast(), QStringLiteral("It has changes that aren't committed. Commit or discard them first."));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/new.txt")));

    QFile::remove(folder() + QStringLiteral("/new.txt"));
    remove();
    EXPECT_EQ(overlays.toast(), QStringLiteral("Removed the local checkout of #7"));
    EXPECT_FALSE(QFileInfo::exists(folder()));
    // The folder is moved, not deleted, so its files can still be brought back from the Trash.
    EXPECT_TRUE(QFileInfo::exists(trashed(QStringLiteral("pr-7")) + QStringLiteral("/src/a.txt")));
    // The clone must forget the worktree as well; git refuses to delete a branch that a listed
    // worktree still has checked out.
    EXPECT_FALSE(TempRepo::git(clone, {"worktree", "list"}).output().contains(folder()));
    EXPECT_FALSE(branchesOfClone().contains(QStringLiteral("pr-7")));
}

TEST_F(PullCheckoutsTest, RemovalKeepsTheFallbackBranchWhenItHoldsCommitsNotPushed)
{
    failFirstAttempt();
    open(7);
    writeFile(folder() + QStringLiteral("/fix.txt"), "fix\n");
    TempRepo::git(folder(), {"add", "fix.txt"});
    TempRepo::git(folder(), {"commit", "--quiet", "-m", "Fix"});
    // Read before the removal, since the folder is gone afterwards.
    const QString committed = headOf(folder());
    remove();
    EXPECT_EQ(overlays.toast(), QStringLiteral("Removed the local checkout of #7"));
    // With the commit made there is nothing uncommitted, so the folder may go. The branch is then
    // the only name that leads to the commit, and it has to stay.
    EXPECT_EQ(TempRepo::git(clone, {"rev-parse", "pr-7"}).output(), committed);
}

TEST_F(PullCheckoutsTest, RemovalLeavesAPullRequestsOwnBranchAndDeletesNothingWhenGitCantAnswer)
{
    open(7);
    // A damaged index: git can't say whether there is work, so nothing goes.
    const QString index = TempRepo::git(folder(), {"rev-parse", "--git-path", "index"}).output();
    // A worktree's index lies in the clone's .git, not in the folder. git may give its path
    // relative or absolute, and an absolute one passes through unchanged.
    const QString indexPath = QDir(folder()).absoluteFilePath(index);
    writeFile(indexPath, "garbage");
    remove();
    EXPECT_TRUE(
        overlays.toast()->startsWith(QStringLiteral("Couldn't tell whether the checkout has uncommitted changes: ")))
        << overlays.toast()->toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/src/a.txt")));

    // Without the damaged file, reset builds the index anew from HEAD; the files still match it,
    // so the checkout is clean again.
    QFile::remove(indexPath);
    TempRepo::git(folder(), {"reset", "--quiet"});
    remove();
    EXPECT_EQ(overlays.toast(), QStringLiteral("Removed the local checkout of #7"));
    // The first attempt succeeded here, so the checkout was on the pull request's own branch,
    // which removal never deletes.
    EXPECT_TRUE(branchesOfClone().contains(QStringLiteral("feature")));

    // A second removal finds no folder and says so instead of reporting success.
    remove();
    EXPECT_TRUE(overlays.toast()->startsWith(QStringLiteral("There's no local checkout at ")));
}

} // namespace pull_checkouts_integration_test
} // namespace
