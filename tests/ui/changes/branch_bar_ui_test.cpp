/*
 * Shows the branch bar over a real clone and checks what it offers when the branch is in step,
 * unpublished, ahead and behind, or linked to a pull request. Tests that need a special state
 * prepare it with git and call refresh() before showBar(), so the bar is built on a repository
 * that is already set up. The checks then find the bar's child widgets by object name and compare
 * their visibility and text, waiting wherever an operation runs in the background.
 */
#include "ui/changes/changes_window_fixture.h"

#include "changes/branch_bar_state.h"
#include "github/github.h"
#include "support/api_stand_in.h"
#include "model/drop_state.h"
#include "ui/changes/branch_bar.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/styled_button.h"

namespace {
namespace branch_bar_ui_test {

class BranchBarView : public ChangesWindowFixture {
protected:
    // The branch list fills in after construction, so this waits for the first entry. A failed
    // ASSERT here returns from this helper only, not from the test that called it.
    void showBar()
    {
        bar = new BranchBar(*screen, services);
        place(bar);
        ASSERT_TRUE(waitUntil([&] { return !bar->state().branches().isEmpty(); }));
    }
    StyledButton* remote() const { return bar->findChild<StyledButton*>(QStringLiteral("branchRemote")); }
    // findChild returns null when no child carries the name, so the names used here must match the
    // bar's object names.
    QWidget* part(const char* name) const { return bar->findChild<QWidget*>(QString::fromLatin1(name)); }
    // Asks git itself, so a check does not rest on the working copy's own idea of the branch.
    QString currentBranch() const
    {
        return git({QStringLiteral("branch"), QStringLiteral("--show-current")}).output().trimmed();
    }

    // Null until showBar() has run; remote() and part() need it set.
    BranchBar* bar = nullptr;
};

TEST_F(BranchBarView, ADefaultBranchInStepOffersAFetchAndNoPullRow)
{
    showBar();
    EXPECT_TRUE(remote()->isVisible());
    EXPECT_EQ(remote()->text(), QStringLiteral("fetch"));
    EXPECT_FALSE(part("branchAhead")->isVisible());
    EXPECT_FALSE(part("branchBehind")->isVisible());
    EXPECT_FALSE(part("branchPullLink")->isVisible());
    EXPECT_FALSE(part("branchOpenPull")->isVisible());
    saveSnapshot(*bar, QStringLiteral("changes"), QStringLiteral("branch-bar"));
}

TEST_F(BranchBarView, ANameTypedIntoTheMenuCreatesTheBranchToPublish)
{
    showBar();
    click(part("branchMenu"));
    ASSERT_TRUE(model->overlays().dropdown());
    EXPECT_EQ(model->overlays().dropdown()->id, QStringLiteral("changes.branch"));
    saveSnapshot(window, QStringLiteral("changes"), QStringLiteral("branch-bar-menu"));
    type(QStringLiteral("try this out"));
    press(Qt::Key_Return);
    // Spaces become hyphens: "try this out" ends up as the branch "try-this-out".
    ASSERT_TRUE(waitUntil([&] { return copy->status().branch == QStringLiteral("try-this-out"); }));
    settleChanges();
    EXPECT_EQ(currentBranch(), QStringLiteral("try-this-out"));
    EXPECT_EQ(remote()->text(), QStringLiteral("publish branch"));
    saveSnapshot(*bar, QStringLiteral("changes"), QStringLiteral("branch-bar-publish"));

    click(remote());
    // Waits for busy() to end as well as for the upstream, since the bar hides its control while
    // an operation runs.
    ASSERT_TRUE(waitUntil([&] { return copy->status().upstream.has_value() && !copy->busy(); }));
    settleChanges();
    EXPECT_EQ(model->overlays().toast(), std::nullopt);
    EXPECT_TRUE(part("branchOpenPull")->isVisible());
    saveSnapshot(*bar, QStringLiteral("changes"), QStringLiteral("branch-bar-open-pull"));
}

TEST_F(BranchBarView, AheadAndBehindShowBothCountsAndOfferThePull)
{
    repos.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("theirs.txt"), "theirs\n"}});
    write(QStringLiteral("mine.txt"), "mine\n");
    commitAll(QStringLiteral("Mine"));
    // The clone learns of the commit on origin only by this fetch. With one commit on each side of
    // a common base, the counts become ↑1 and ↓1.
    git({QStringLiteral("fetch"), QStringLiteral("--quiet")});
    refresh();
    showBar();
    auto* ahead = bar->findChild<KitLabel*>(QStringLiteral("branchAhead"));
    auto* behind = bar->findChild<KitLabel*>(QStringLiteral("branchBehind"));
    EXPECT_TRUE(ahead->isVisible());
    EXPECT_EQ(ahead->givenText(), QStringLiteral("↑1"));
    EXPECT_TRUE(behind->isVisible());
    EXPECT_EQ(behind->givenText(), QStringLiteral("↓1"));
    EXPECT_EQ(remote()->text(), QStringLiteral("pull ↓1"));
    saveSnapshot(*bar, QStringLiteral("changes"), QStringLiteral("branch-bar-ahead-behind"));

    // While an operation runs the control gives way to its word.
    write(QStringLiteral("src/app.txt"), "changed\n");
    refresh();
    // A read the folder's watcher started before the write may still be the last one in.
    ASSERT_TRUE(waitUntil([&] { return !copy->status().unstaged.isEmpty(); }));
    // The running operation is kept in a variable so that the busy look can be checked before
    // finish() sees it through.
    auto staging = copy->stage(copy->status().unstaged);
    ASSERT_TRUE(waitUntil([&] { return part("branchBusy")->isVisible(); }));
    EXPECT_FALSE(remote()->isVisible());
    saveSnapshot(*bar, QStringLiteral("changes"), QStringLiteral("branch-bar-busy"));
    finish(std::move(staging));
    settleChanges();
    EXPECT_TRUE(remote()->isVisible());
}

TEST_F(BranchBarView, APublishedBranchLinksToItsPullRequest)
{
    const QString path = QStringLiteral("/repos/octo/site/pulls");
    apiStandIn().route("GET", path,
        StandIn::json(200,
            R"([{"number": 12, "title": "Cache the login token so that a restart does not ask for it again", "state": "open"}])"));
    git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("topic")});
    git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("origin"),
        QStringLiteral("topic")});
    refresh();
    const GitHub gh{QStringLiteral("token")};
    // The route above must be registered before this request, and gh has to outlive it because it
    // is passed by pointer.
    finish(copy->findPull(&gh));
    ASSERT_TRUE(copy->pull());
    showBar();
    QWidget* link = part("branchPullLink");
    ASSERT_TRUE(link->isVisible());
    EXPECT_FALSE(part("branchOpenPull")->isVisible());
    saveSnapshot(*bar, QStringLiteral("changes"), QStringLiteral("branch-bar-pull"));
}

}
}
