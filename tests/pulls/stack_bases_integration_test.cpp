// Which open pull request each listed one is stacked on: one aliased query
// through the client from the stand-in, a second after the lists last
// changed, kept quiet for two minutes while the same pull requests show.

#include "root/app_model.h"
#include "pulls/stack_bases.h"

#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace stack_bases_integration_test {

const QString graphQL = QStringLiteral("/graphql");

// A pull request's answer: the open pull request of its base branch, if any.
QJsonValue basedOn(std::optional<qint64> number)
{
    // Without a number the list stays empty, which stands for a base branch that has no open pull
    // request. That is a different answer from a null baseRef, and a test below covers each of
    // them.
    QJsonArray nodes;
    if (number)
        nodes.append(QJsonObject{{"number", *number}});
    return QJsonObject{{"baseRef", QJsonObject{{"associatedPullRequests", QJsonObject{{"nodes", nodes}}}}}};
}

// The keys given here must match the aliases the query will use: r and the repository's position,
// and inside it p and the pull request's number.
StandInReply data(const QJsonObject& repos) { return StandIn::json(200, QJsonObject{{"data", repos}}); }

class StackBasesTest : public ::testing::Test {
protected:
    StackBasesTest()
    {
        apiStandIn().clearRequests();
        // A client has to be set, because without one a refresh sends nothing.
        model.session().setGh(GitHub(QStringLiteral("stack-token")));
    }

    Repositories& repos() { return model.repositories(); }
    qsizetype posts() const { return apiStandIn().requestsTo(graphQL).size(); }
    QString lastDocument() const
    {
        return QJsonDocument::fromJson(apiStandIn().requestsTo(graphQL).last().body).object().value("query").toString();
    }
    // Asks directly and waits for the task to end, so a test need not let the one-second delay
    // pass first.
    void refresh() { finish(model.stackBases().refresh()); }

    // Declared before the model, which keeps a pointer to it: members are destroyed in reverse
    // order, so the clock outlives the model.
    ManualClock clock;
    // An empty showcase list leaves showcase mode off; a list with a name in it would silence
    // every request.
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
};

TEST_F(StackBasesTest, ABurstOfChangesAsksOnceForEveryListedOpenPullRequest)
{
    // The reply holds the different ways of having no base: p5 has an empty list, p8 is null as a
    // whole, p4 has a null baseRef and p3 points at itself. Only p7 gives a usable number.
    apiStandIn().route("POST", graphQL,
        data({{"r0", QJsonObject{{"p5", basedOn(std::nullopt)}, {"p7", basedOn(5)}, {"p8", QJsonValue::Null}}},
            {"r1", QJsonObject{{"p3", basedOn(3)}, {"p4", QJsonObject{{"baseRef", QJsonValue::Null}}}}}}));
    // The closed pull request 9 and the issue 6 must not appear in the query, though both are in
    // the list.
    Conversation closed = Records::pull("octo/app", 9);
    closed.state = "closed";
    repos().setConversations({Records::pull("octo/app", 7), Records::issue("octo/app", 6), closed});
    // The second change comes 600 ms after the first. With the 999 ms that follow, 1599 ms have
    // passed since the first change, so a wait that was not restarted would already have asked.
    clock.advance(600);
    model.inbox().setAllWaiting({InboxItem{Records::pull("octo/lib", 4), InboxReason::reviewRequested},
        InboxItem{Records::pull("octo/app", 8), InboxReason::assigned},
        InboxItem{Records::pull("octo/lib", 3), InboxReason::mentioned},
        InboxItem{Records::pull("octo/app", 5), InboxReason::inYourRepo}});
    clock.advance(999);
    EXPECT_EQ(posts(), 0) << "the wait starts again with every change";

    // This completes 1000 ms since the last change, and the request goes out.
    clock.advance(1);
    // The clock only starts the request. The reply still arrives through the event loop, so the
    // test waits for the map to fill.
    ASSERT_TRUE(waitUntil([&] { return !repos().stackBases().isEmpty(); }));

    EXPECT_EQ(posts(), 1);
    // Repositories and numbers come out sorted, whatever order the lists had: octo/app before
    // octo/lib, and 5, 7, 8 although 7 came from the conversations and 8 and 5 from the inbox.
    EXPECT_EQ(lastDocument(),
        "query { r0: repository(owner: \"octo\", name: \"app\") { "
        "p5: pullRequest(number: 5) { baseRef { associatedPullRequests(states: OPEN, first: 1) { nodes { number } } } } "
        "p7: pullRequest(number: 7) { baseRef { associatedPullRequests(states: OPEN, first: 1) { nodes { number } } } } "
        "p8: pullRequest(number: 8) { baseRef { associatedPullRequests(states: OPEN, first: 1) { nodes { number } } } } } "
        "r1: repository(owner: \"octo\", name: \"lib\") { "
        "p3: pullRequest(number: 3) { baseRef { associatedPullRequests(states: OPEN, first: 1) { nodes { number } } } } "
        "p4: pullRequest(number: 4) { baseRef { associatedPullRequests(states: OPEN, first: 1) { nodes { number } } } } } }");
    // Names and numbers are written into the query text itself, so no variables go with it.
    EXPECT_EQ(
        QJsonDocument::fromJson(apiStandIn().lastRequest().body).object().value("variables").toObject(), QJsonObject{});
    EXPECT_EQ(repos().stackBases(), (QMap<QString, int>{{"octo/app#7", 5}})) << "3 names itself: no entry";
}

TEST_F(StackBasesTest, TheSamePullRequestsAreNotAskedAgainForTwoMinutes)
{
    apiStandIn().route("POST", graphQL, data({{"r0", QJsonObject{{"p7", basedOn(5)}}}}));
    repos().setConversations({Records::pull("octo/app", 7)});
    refresh();
    ASSERT_EQ(posts(), 1);

    // A new title and an added issue change the list but not the set of open pull requests, and it
    // is that set which decides whether to ask again.
    Conversation renamed = Records::pull("octo/app", 7);
    renamed.title = "Renamed";
    repos().setConversations({renamed, Records::issue("octo/app", 2)});
    // The second lets the delayed refresh after this change come due too, so neither it nor the
    // direct call may post.
    clock.advance(1000);
    refresh();
    EXPECT_EQ(posts(), 1);

    // 1000 and 119,000 make exactly 120,000 ms since the first request, so the quiet time is over
    // once two full minutes have passed.
    clock.advance(119'000);
    refresh();
    EXPECT_EQ(posts(), 2);

    // No time passes before this refresh. The set is now 7 and 8 instead of 7 alone, which is
    // enough to end the quiet time.
    repos().setConversations({Records::pull("octo/app", 7), Records::pull("octo/app", 8)});
    refresh();
    EXPECT_EQ(posts(), 3) << "other pull requests ask at once";
}

TEST_F(StackBasesTest, WhenTheLastOpenPullRequestLeavesTheMapEmptiesWithoutARequest)
{
    apiStandIn().route("POST", graphQL, data({{"r0", QJsonObject{{"p7", basedOn(5)}}}}));
    repos().setConversations({Records::pull("octo/app", 7)});
    refresh();
    ASSERT_FALSE(repos().stackBases().isEmpty());

    // The issue has the same number, 7, yet the entry must go: with no pull request left there is
    // nothing to ask, and the map is cleared locally.
    repos().setConversations({Records::issue("octo/app", 7)});
    refresh();
    EXPECT_TRUE(repos().stackBases().isEmpty());
    EXPECT_EQ(posts(), 1);
}

TEST_F(StackBasesTest, AFailedOrMisshapenReplyLeavesThePreviousMap)
{
    apiStandIn().route("POST", graphQL, data({{"r0", QJsonObject{{"p7", basedOn(5)}}}}));
    repos().setConversations({Records::pull("octo/app", 7)});
    refresh();

    // Adding 8 changes the set, so the next refresh really asks instead of falling under the quiet
    // time of the first.
    repos().setConversations({Records::pull("octo/app", 7), Records::pull("octo/app", 8)});
    apiStandIn().route("POST", graphQL, StandIn::errorReply(502, "Bad Gateway"));
    refresh();
    // Here baseRef is an object without associatedPullRequests, unlike a null baseRef, which is a
    // valid answer. The reply is refused as a whole; had it been taken, the entry for 7 would be
    // gone, since the reply does not mention it.
    apiStandIn().route("POST", graphQL, data({{"r0", QJsonObject{{"p8", QJsonObject{{"baseRef", QJsonObject{}}}}}}}));
    refresh();
    // The first load, the 502 and the misshapen reply make one post each, the last two for the
    // same pull requests at the same clock time.
    EXPECT_EQ(posts(), 3) << "a failure does not start the quiet time";
    EXPECT_EQ(repos().stackBases(), (QMap<QString, int>{{"octo/app#7", 5}}));
}

TEST_F(StackBasesTest, ANullNodeCostsOnlyItsPullRequest)
{
    // A null inside the nodes list is tolerated, in contrast to missing keys: 8 gets no entry and
    // 7 keeps its own.
    const QJsonObject nullNode{
        {"baseRef", QJsonObject{{"associatedPullRequests", QJsonObject{{"nodes", QJsonArray{QJsonValue::Null}}}}}}};
    apiStandIn().route("POST", graphQL, data({{"r0", QJsonObject{{"p7", basedOn(5)}, {"p8", nullNode}}}}));
    repos().setConversations({Records::pull("octo/app", 7), Records::pull("octo/app", 8)});
    refresh();
    EXPECT_EQ(repos().stackBases(), (QMap<QString, int>{{"octo/app#7", 5}}));
}

TEST_F(StackBasesTest, OnlyTheFirstEightyOfTheCombinedListsAreAsked)
{
    // Only the query text matters in this test, so the reply can be empty.
    apiStandIn().route("POST", graphQL, data({}));
    QList<InboxItem> waiting;
    for (int n = 1; n <= 50; ++n)
        waiting.append(InboxItem{Records::pull("octo/app", n), InboxReason::assigned});
    QList<Conversation> shown;
    for (int n = 41; n <= 100; ++n)
        shown.append(Records::pull("octo/app", n));
    model.inbox().setAllWaiting(waiting);
    repos().setConversations(shown);
    // The inbox comes first with 1 to 50 and leaves 30 of the 80 places for the conversations,
    // which fill them with 41 to 70. The cut is made before duplicates are merged; made
    // afterwards, it would reach 80.
    refresh();

    const QString document = lastDocument();
    EXPECT_TRUE(document.contains("p70: pullRequest")) << "41 to 50 count twice";
    EXPECT_FALSE(document.contains("p71: pullRequest"));
}

TEST_F(StackBasesTest, AReplyOlderThanTheNewestRefreshIsDropped)
{
    // The gate holds back the first reply so that the second request can overtake it.
    StandInGate slow;
    apiStandIn().route("POST", graphQL, data({{"r0", QJsonObject{{"p7", basedOn(5)}}}})).holdUntil(slow);
    repos().setConversations({Records::pull("octo/app", 7)});
    QCoro::Task<> older = model.stackBases().refresh();
    // The first post must have arrived before the route is replaced, or the older refresh could be
    // given the newer answer.
    ASSERT_TRUE(waitUntil([&] { return posts() == 1; }));

    apiStandIn().route("POST", graphQL, data({{"r0", QJsonObject{{"p7", basedOn(6)}, {"p9", basedOn(7)}}}}));
    repos().setConversations({Records::pull("octo/app", 7), Records::pull("octo/app", 9)});
    refresh();
    ASSERT_EQ(repos().stackBases(), (QMap<QString, int>{{"octo/app#7", 6}, {"octo/app#9", 7}}));

    // Now the late answer, which puts 7 on 5, comes in after the newer one put it on 6. Finishing
    // the older task makes sure it has been handled before the map is compared.
    slow.open();
    finish(std::move(older));
    EXPECT_EQ(repos().stackBases(), (QMap<QString, int>{{"octo/app#7", 6}, {"octo/app#9", 7}}));
}

TEST_F(StackBasesTest, NothingIsAskedWithoutAClientOrInShowcaseMode)
{
    repos().setConversations({Records::pull("octo/app", 7)});
    // The list still holds an open pull request, so the missing client is the only reason for
    // silence.
    model.session().setGh(std::nullopt);
    refresh();
    ManualClock showClock;
    AppModel showcase{AppModel::Setup{.clock = &showClock, .showcase = QStringList{"octo/app"}}};
    // This second model has both a client and an open pull request, so here only the showcase list
    // can hold the request back.
    showcase.session().setGh(GitHub(QStringLiteral("stack-token")));
    showcase.repositories().setConversations({Records::pull("octo/app", 7)});
    finish(showcase.stackBases().refresh());
    EXPECT_EQ(posts(), 0);
}

} // namespace stack_bases_integration_test
} // namespace
