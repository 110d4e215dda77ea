#include "support/pull_actions_fixture.h"

#include "model/confirm_request.h"
#include "pulls/replies/stack_move.h"
#include "pulls/stacks.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace stack_move_integration_test {

// Takes the place of the page's reload: it counts the call and completes without waiting for
// anything.
QCoro::Task<> countReload(int* reloads)
{
    ++*reloads;
    co_return;
}

class StackMoveTest : public PullActionsTest {
protected:
    StackMoveTest()
    {
        GHRepo page = repo(QStringLiteral("octo/app"));
        page.defaultBranch = QStringLiteral("main");
        move.setPage(conversation(12), page, std::nullopt);
        // An entry with no stacks in it is enough: the tests look at whether the key is still
        // there, not at what it holds.
        Stacks::cache().insert(QStringLiteral("octo/app"), Stacks::CacheEntry{QDateTime::currentDateTimeUtc(), {}});
    }
    // The cache is reached through a static function and outlives the fixture, so the planted
    // entry has to be taken out.
    ~StackMoveTest() override { Stacks::cache().clear(); }

    int reloads = 0;
    // Built after `reloads`, which its callback counts in, and before the constructor's body hands
    // it the page.
    StackMove move{session, repos, opener, model.overlays(), [this] { return countReload(&reloads); }};
};

TEST_F(StackMoveTest, ConfirmingMovesOntoTheDefaultBranchDropsTheCachedStackAndReloads)
{
    accept("PATCH", QStringLiteral("/repos/octo/app/pulls/12"));
    move.confirmMove();
    const std::shared_ptr<const ConfirmRequest> card = model.overlays().confirm();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, "Move #12 onto main?");
    // setPage got no loaded pull request, so the base before the arrow is blank.
    EXPECT_EQ(card->subject, QStringLiteral(" → main")) << "the pull request is not loaded yet";
    EXPECT_EQ(card->message,
        "The pull request underneath has merged, so its changes are in main already. "
        "This one then shows only its own changes against main.");
    EXPECT_EQ(card->confirm, "move");
    EXPECT_FALSE(card->destructive);
    EXPECT_FALSE(card->anchor);

    card->action();
    // The action returns before the write is answered. The checks below rely on the toast and the
    // cache being dealt with by the time the reload is counted.
    ASSERT_TRUE(waitUntil([&] { return reloads == 1; }));
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes()[0].method, "PATCH");
    EXPECT_EQ(writes()[0].path, "/repos/octo/app/pulls/12");
    EXPECT_EQ(body(writes()[0]), (QJsonObject{{"base", "main"}}));
    EXPECT_EQ(toast(), "Moved #12 onto main");
    EXPECT_FALSE(Stacks::cache().contains(QStringLiteral("octo/app")));
    EXPECT_TRUE(sent() == QStringList{"PATCH /repos/octo/app/pulls/12"}) << "no sync, no waiting searches";
}

TEST_F(StackMoveTest, ARefusedMoveSaysWhyAndKeepsEverything)
{
    apiStandIn().route("PATCH", QStringLiteral("/repos/octo/app/pulls/12"),
        StandIn::json(422, QJsonObject{{"message", "Proposed base branch was not found"}}));
    // Goes past the card and calls the move itself, whose result says whether it succeeded.
    EXPECT_FALSE(finish(move.moveOnto(QStringLiteral("main"))));
    EXPECT_TRUE(toast().startsWith(QStringLiteral("Couldn't move it: "))) << toast().toStdString();
    EXPECT_TRUE(toast().contains(QStringLiteral("Proposed base branch was not found")));
    EXPECT_TRUE(Stacks::cache().contains(QStringLiteral("octo/app")));
    EXPECT_EQ(reloads, 0);
}

TEST_F(StackMoveTest, TheSecondLineNamesTheLoadedBase)
{
    GHPull pull;
    // With a loaded pull request the card can name the base it is moving away from.
    pull.base.ref = QStringLiteral("feature/base");
    GHRepo page = repo(QStringLiteral("octo/app"));
    page.defaultBranch = QStringLiteral("main");
    move.setPage(conversation(12), page, pull);
    move.confirmMove();
    ASSERT_TRUE(model.overlays().confirm());
    EXPECT_EQ(model.overlays().confirm()->subject, QStringLiteral("feature/base → main"));
}

TEST_F(StackMoveTest, AListedPullRequestOpensAndAnUnfetchableOneDoesNothing)
{
    finish(move.openStackPull(5));
    EXPECT_EQ(navigation.selection().value(ListTab::pulls), 5);

    apiStandIn().route(
        "GET", QStringLiteral("/repos/octo/app/issues/404"), StandIn::json(404, QJsonObject{{"message", "Not Found"}}));
    finish(move.openStackPull(404));
    // Still 5 from the first half, so the failed fetch neither moved the selection nor handed
    // anything to the opener.
    EXPECT_EQ(navigation.selection().value(ListTab::pulls), 5);
    EXPECT_TRUE(opened().isEmpty());
}

} // namespace stack_move_integration_test
} // namespace
