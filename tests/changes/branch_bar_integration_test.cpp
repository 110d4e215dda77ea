/*
 * Runs BranchBarState over a real git clone and its origin, covering the branch menu, stashing,
 * the remote button and the pull request line. Tests change the clone through git or file writes,
 * refresh the working copy so the bar sees the change, then run an action and look at git, the
 * copy and the toast. A branch made or checked out behind the bar's back also needs its branch
 * list loaded again, which reload() does. An absent toast stands for success.
 */
#include "support/changes_copy_fixture.h"

#include "changes/branch_bar_state.h"
#include "compose/compose.h"
#include "compose/new_thread.h"
#include "missions/mission_list.h"
#include "model/drop_state.h"
#include "support/mission_maker.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "support/url_catcher.h"

#include <QDesktopServices>

namespace {
namespace branch_bar_integration_test {

// Puts a bar over the base fixture's working copy and loads its branches, so each test starts with
// a filled menu.
class BranchBarActions : public ChangesCopyFixture {
protected:
    BranchBarActions()
        : bar(*copy, services)
    {
        finish(bar.loadBranches());
    }

    // Asks git itself, so the answer doesn't depend on the copy having been refreshed.
    QString currentBranch() const
    {
        return git({QStringLiteral("branch"), QStringLiteral("--show-current")}).output().trimmed();
    }
    // Creates the branch without switching to it.
    void branch(const QString& name) { git({QStringLiteral("branch"), name}); }
    void reload()
    {
        refresh();
        finish(bar.loadBranches());
    }
    QList<DropItem> menu() { return bar.menuItems(); }
    // Finds a row by title, or gives null. The pointer leads into the list passed in, so keep that
    // list in a variable for as long as the row is used.
    static const DropItem* row(const QList<DropItem>& items, const QString& title)
    {
        for (const DropItem& item : items) {
            if (item.title == title)
                return &item;
        }
        return nullptr;
    }

    BranchBarState bar;
};

TEST_F(BranchBarActions, MenuListsBranchesThenTheStashAndRestoreRows)
{
    branch(QStringLiteral("feature"));
    reload();
    QList<DropItem> items = menu();
    // Two branches and the stash row; there is no restore row while nothing is stashed.
    ASSERT_EQ(items.size(), 3);
    // Both branches are on one commit, so their order is git's to choose.
    const DropItem* main = row(items, QStringLiteral("main"));
    const DropItem* feature = row(items, QStringLiteral("feature"));
    ASSERT_TRUE(main && feature);
    EXPECT_EQ(main->detail, QStringLiteral("default"));
    EXPECT_TRUE(main->checked);
    EXPECT_EQ(feature->detail, std::nullopt);
    EXPECT_FALSE(feature->checked);
    EXPECT_EQ(items[2].title, QStringLiteral("stash changes"));
    EXPECT_EQ(items[2].detail, QStringLiteral("put them aside"));
    EXPECT_TRUE(items[2].disabled);
    EXPECT_TRUE(items[2].separatorAbove);

    // A file staged and changed again counts twice; the words stay plural.
    write(QStringLiteral("src/app.txt"), "changed\n");
    git({QStringLiteral("add"), QStringLiteral("src/app.txt")});
    write(QStringLiteral("src/app.txt"), "changed again\n");
    refresh();
    EXPECT_EQ(menu().last().title, QStringLiteral("stash 2 changed files"));
    EXPECT_FALSE(menu().last().disabled);

    // Stashing leaves the copy clean, so the last row turns from stashing to restoring.
    finish(bar.stash());
    EXPECT_EQ(copy->stashes(), 1);
    EXPECT_EQ(menu().last().title, QStringLiteral("restore stashed changes"));
    EXPECT_EQ(menu().last().detail, std::nullopt);
    // A second change makes a second stash, and only then does the detail say which one would come
    // back.
    write(QStringLiteral("README.md"), "another\n");
    refresh();
    finish(bar.stash());
    EXPECT_EQ(menu().last().detail, QStringLiteral("newest of 2"));

    // Restoring brings back the newest stash, the README change, and drops it: 2 stashes become 1.
    finish(bar.restore());
    EXPECT_EQ(copy->stashes(), 1);
    EXPECT_EQ(read(QStringLiteral("README.md")), "another\n");
    EXPECT_EQ(toast(), std::nullopt);
}

TEST_F(BranchBarActions, SwitchesToAChosenBranchAndIgnoresTheCurrentOne)
{
    branch(QStringLiteral("feature"));
    reload();
    // main is already checked out, so the call ends with nothing running and no toast.
    finish(bar.switchTo(QStringLiteral("main")));
    EXPECT_EQ(copy->busy(), std::nullopt);
    EXPECT_EQ(toast(), std::nullopt);

    const QList<DropItem> items = menu();
    const DropItem* feature = row(items, QStringLiteral("feature"));
    ASSERT_NE(feature, nullptr);
    feature->action();
    // The row's action hands back nothing to wait on, so the test polls the copy's status.
    ASSERT_TRUE(waitUntil([&] { return copy->status().branch == QStringLiteral("feature"); }));
    EXPECT_EQ(currentBranch(), QStringLiteral("feature"));
}

TEST_F(BranchBarActions, ATypedNameIsCleanedThenMatchedAgainstTheBranches)
{
    branch(QStringLiteral("my-branch"));
    reload();
    // "my branch" is the existing "my-branch": switched to, not created again.
    finish(bar.useTypedName(QStringLiteral("my branch")));
    EXPECT_EQ(toast(), std::nullopt);
    EXPECT_EQ(currentBranch(), QStringLiteral("my-branch"));

    reload();
    // The outer blanks go and the inner ones become dashes. No branch has the resulting name, so
    // it is created and switched to.
    finish(bar.useTypedName(QStringLiteral("  brand new idea\t")));
    EXPECT_EQ(toast(), std::nullopt);
    EXPECT_EQ(currentBranch(), QStringLiteral("brand-new-idea"));
}

TEST_F(BranchBarActions, ABranchOpenInAnotherWorktreeIsNotSwitchedTo)
{
    // Git lets a branch be checked out in only one worktree at a time, so side-work is taken from
    // here on.
    const QString other = repos.addWorktree(clonePath, QStringLiteral("side"), QStringLiteral("side-work"));
    reload();
    const QList<DropItem> items = menu();
    const DropItem* side = row(items, QStringLiteral("side-work"));
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->detail, QStringLiteral("open elsewhere"));
    EXPECT_FALSE(side->checked);
    // The menu already knows where the branch is open, so its toast can name the folder, with the
    // home path cut to "~".
    side->action();
    EXPECT_EQ(toast(),
        QStringLiteral("side-work is open in ") + QString(other).replace(QDir::homePath(), QStringLiteral("~"))
            + QStringLiteral(", so it can't be opened here too."));

    // Typed by name, git refuses and the copy says why.
    model->overlays().dismissToast();
    finish(bar.useTypedName(QStringLiteral("side-work")));
    EXPECT_EQ(toast(), QStringLiteral("side-work is open in another folder, so it can't be opened here too."));
    EXPECT_EQ(currentBranch(), QStringLiteral("main"));
}

TEST_F(BranchBarActions, PublishesANewBranchThenPushesAndFetches)
{
    // A new branch has no upstream yet, which makes the remote button offer to publish it.
    finish(bar.useTypedName(QStringLiteral("new-work")));
    refresh();
    EXPECT_EQ(bar.remote().kind, BranchBarState::Remote::Kind::publish);
    EXPECT_EQ(bar.pullLine().kind, BranchBarState::PullLine::Kind::none);

    // Set beforehand so that the clearing after the push can be seen.
    copy->setPullFor(QStringLiteral("new-work"));
    finish(bar.runRemote());
    EXPECT_EQ(toast(), std::nullopt);
    EXPECT_EQ(copy->status().upstream, QStringLiteral("origin/new-work"));
    // No client here: the lookup after the push clears the pull and its branch.
    EXPECT_EQ(copy->pullFor(), std::nullopt);
    EXPECT_EQ(bar.remote().kind, BranchBarState::Remote::Kind::fetch);
    EXPECT_EQ(bar.pullLine().kind, BranchBarState::PullLine::Kind::open);

    // One commit that origin lacks turns the button to "push ↑1" and hides the pull request line
    // until it is pushed.
    write(QStringLiteral("src/app.txt"), "pushed\n");
    commitAll(QStringLiteral("Push me"));
    refresh();
    EXPECT_EQ(bar.remote(),
        (BranchBarState::Remote{BranchBarState::Remote::Kind::push, QStringLiteral("push ↑1"),
            QStringLiteral("Push to origin/new-work"), true}));
    EXPECT_EQ(bar.pullLine().kind, BranchBarState::PullLine::Kind::none);
    finish(bar.runRemote());
    // Reads the log in origin itself, which shows that the commit arrived there.
    EXPECT_EQ(
        TempRepo::git(repos.originPath(),
            {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s"), QStringLiteral("new-work")})
            .output()
            .trimmed(),
        QStringLiteral("Push me"));
    EXPECT_EQ(copy->status().ahead, 0);

    // Moves time on a minute, so a last fetch equal to now can only come from the call below. With
    // nothing to push or pull, the button fetches.
    clock.advance(60 * 1000);
    finish(bar.runRemote());
    EXPECT_EQ(copy->lastFetch(), clock.now());
    EXPECT_EQ(toast(), std::nullopt);
}

TEST_F(BranchBarActions, PullsNewCommitsFromTheUpstream)
{
    repos.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("theirs.txt"), "theirs\n"}});
    // Fetching updates only the clone's record of origin, so main is now 1 behind and its files
    // are unchanged until the pull.
    git({QStringLiteral("fetch"), QStringLiteral("--quiet")});
    refresh();
    EXPECT_EQ(bar.remote().text, QStringLiteral("pull ↓1"));
    finish(bar.runRemote());
    EXPECT_EQ(toast(), std::nullopt);
    EXPECT_EQ(read(QStringLiteral("theirs.txt")), "theirs\n");
    EXPECT_EQ(copy->status().behind, 0);
}

TEST_F(BranchBarActions, AFailureBecomesAToastAndSkipsWhatFollows)
{
    // The origin is gone: the fetch fails and the last fetch stays unknown.
    QDir(repos.originPath()).removeRecursively();
    finish(bar.runRemote());
    // Guards the dereference on the next line.
    ASSERT_TRUE(toast().has_value());
    EXPECT_FALSE(toast()->isEmpty());
    EXPECT_EQ(copy->lastFetch(), std::nullopt);

    // While another operation runs, the refusal is the toast.
    write(QStringLiteral("src/app.txt"), "changed\n");
    refresh();
    // Held without waiting, so the copy is still busy staging when the stash is asked for.
    auto staging = copy->stage(copy->status().unstaged);
    ASSERT_EQ(copy->busy(), QStringLiteral("staging"));
    EXPECT_EQ(bar.remote().text, QStringLiteral("staging…"));
    finish(bar.stash());
    EXPECT_EQ(toast(), QStringLiteral("Wait for staging to finish."));
    // Lets the staging end before the stash count is read; 0 shows that the refused stash was not
    // queued for later.
    finish(std::move(staging));
    EXPECT_EQ(copy->stashes(), 0);
}

TEST_F(BranchBarActions, ABranchInAMissionsWorktreeOpensThatMission)
{
    const QString folder = repos.addWorktree(clonePath, QStringLiteral("mission"), QStringLiteral("mission/fix-login"));
    Mission* mission = addMission(*model, QStringLiteral("octo/site"), std::nullopt);
    // The added "/." makes the stored path differ in spelling from git's, so the match has to
    // compare cleaned paths, not raw text.
    MissionAccess(mission).setWorktree(folder + QStringLiteral("/."));
    reload();
    const QList<DropItem> items = menu();
    const DropItem* held = row(items, QStringLiteral("mission/fix-login"));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->detail, QStringLiteral("in a mission"));
    held->action();
    EXPECT_EQ(model->missions().selectedMission(), mission->id());
    EXPECT_EQ(model->navigation().section(), AppSection::missions);
    EXPECT_FALSE(model->navigation().showWelcome());
    EXPECT_EQ(toast(), std::nullopt);
    // The clone stays on main: the row opens the mission and doesn't switch branches.
    EXPECT_EQ(currentBranch(), QStringLiteral("main"));
}

TEST_F(BranchBarActions, ThePullRequestRowOpensItsPageOrANewPullRequest)
{
    model->repositories().setRepos({repo});
    GHRepo published = repo;
    // The page address is built from this one: it plus "/pull/7".
    published.htmlUrl = QStringLiteral("https://github.com/octo/site");
    WorkingCopy onWeb(published, clonePath, clock);
    finish(onWeb.refresh());
    BranchBarState webBar(onWeb, services);
    UrlCatcher browser;
    // Catches https links so that no real browser opens. The handler is registered for the whole
    // application while the catcher is local, so it has to be unset before the test ends.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    // Not among the shown conversations: its web page.
    webBar.openPull(7);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0].toString(), QStringLiteral("https://github.com/octo/site/pull/7"));

    // The new pull request starts from the current branch, so one other than main is made first.
    finish(bar.useTypedName(QStringLiteral("feature")));
    bar.openNewPull();
    EXPECT_EQ(model->compose().newThread(), NewThread::pull(QStringLiteral("feature")));
}

}
}
