// Loading a repository's open and merged pull requests for its stacks,
// through the client from the stand-in, and the cache behind it.

#include "pulls/stacks.h"

#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/task_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace stacks_integration_test {

// Fills in every key the tests' valid replies carry, as a node that lacks its keys makes the whole
// reply fail. The decision is null unless given.
QJsonObject node(
    qint64 number, const char* head, const char* base, const char* state, QJsonValue decision = QJsonValue::Null)
{
    return {{"number", number}, {"title", QStringLiteral("Pull %1").arg(number)}, {"isDraft", false},
        {"headRefName", head}, {"baseRefName", base}, {"reviewDecision", decision}, {"state", state},
        {"isCrossRepository", false}};
}

// One reply carries both lists side by side under the repository, so a single request is enough
// for a load.
StandInReply lists(const QJsonArray& open, const QJsonArray& merged)
{
    return StandIn::json(200,
        QJsonObject{{"data",
            QJsonObject{{"repository",
                QJsonObject{{"open", QJsonObject{{"nodes", open}}}, {"merged", QJsonObject{{"nodes", merged}}}}}}}});
}

// The tests share one route and one clock, and load() runs the task to its end before returning,
// so a count read after it is final.
class StacksLoadingTest : public ::testing::Test {
protected:
    StacksLoadingTest()
    {
        apiStandIn().clearRequests();
        // The cache is static and outlives the fixture, so a list stored by one test could
        // otherwise answer for the next.
        Stacks::cache().clear();
    }
    QList<StackPull> load(const QString& repo, bool refresh)
    {
        return finish(Stacks::loadPulls(gh, repo, refresh, clock));
    }
    qsizetype posts() const { return apiStandIn().requestsTo(QStringLiteral("/graphql")).size(); }

    GitHub gh{QStringLiteral("ghp_stacks")};
    ManualClock clock;
};

TEST_F(StacksLoadingTest, OneQueryGivesTheOpenThenTheMergedOnes)
{
    // Number 2 is sent before 1 to show that the order of the reply is kept, with the merged 7
    // after both open ones.
    apiStandIn().route("POST", QStringLiteral("/graphql"),
        lists(
            {node(2, "b", "a", "OPEN", "APPROVED"), node(1, "a", "main", "OPEN")}, {node(7, "old", "main", "MERGED")}));

    const QList<StackPull> pulls = load(QStringLiteral("octo/app"), true);

    ASSERT_EQ(pulls.size(), 3);
    EXPECT_EQ(pulls[0].number, 2);
    EXPECT_EQ(pulls[0].reviewDecision, "APPROVED");
    EXPECT_EQ(pulls[2].number, 7);
    const QJsonObject body = QJsonDocument::fromJson(apiStandIn().lastRequest().body).object();
    // The repository travels in the variables, so the query text is the same for every repository.
    EXPECT_EQ(body.value("query").toString(), Stacks::pullsQuery());
    EXPECT_EQ(body.value("variables").toObject(), (QJsonObject{{"owner", "octo"}, {"name", "app"}}));
    // The stored list is found under the full name, owner included.
    EXPECT_EQ(Stacks::cache().value("octo/app").pulls, pulls);
}

TEST_F(StacksLoadingTest, NullNodesAreLeftOutAndTheRestKept)
{
    // A null is put first in one list and last in the other, so dropping it must disturb neither
    // the order nor the neighbours.
    apiStandIn().route("POST", QStringLiteral("/graphql"),
        lists({QJsonValue::Null, node(1, "a", "main", "OPEN")}, {node(7, "old", "main", "MERGED"), QJsonValue::Null}));
    const QList<StackPull> pulls = load(QStringLiteral("octo/app"), true);
    ASSERT_EQ(pulls.size(), 2);
    EXPECT_EQ(pulls[0].number, 1);
    EXPECT_EQ(pulls[1].number, 7);
}

TEST_F(StacksLoadingTest, TheCacheAnswersForAMinuteUnlessRefreshed)
{
    apiStandIn().route("POST", QStringLiteral("/graphql"), lists({node(1, "a", "main", "OPEN")}, {}));
    load(QStringLiteral("octo/app"), true);
    // At 59 seconds the list is still young enough, and the load without refresh sends nothing.
    clock.advance(59'000);
    EXPECT_EQ(load(QStringLiteral("octo/app"), false).size(), 1);
    EXPECT_EQ(posts(), 1);
    load(QStringLiteral("octo/app"), true);
    EXPECT_EQ(posts(), 2) << "a refresh always asks";
    // After a full 60 seconds the list no longer counts as fresh, so the limit itself is already
    // too old.
    clock.advance(60'000);
    load(QStringLiteral("octo/app"), false);
    EXPECT_EQ(posts(), 3);
}

TEST_F(StacksLoadingTest, FailuresFallBackToTheCachedListOfAnyAge)
{
    apiStandIn().route("POST", QStringLiteral("/graphql"), lists({node(1, "a", "main", "OPEN")}, {}));
    load(QStringLiteral("octo/app"), true);
    // An hour is far past the minute for which the cache answers by itself, yet the list must
    // still serve as a fallback.
    clock.advance(3'600'000);

    apiStandIn().route("POST", QStringLiteral("/graphql"), StandIn::errorReply(500, QStringLiteral("boom")));
    EXPECT_EQ(load(QStringLiteral("octo/app"), true).size(), 1);
    // This reply succeeds as HTTP but names no repository, and it is treated like the server error
    // before it.
    apiStandIn().route("POST", QStringLiteral("/graphql"), StandIn::json(200, R"({"data":{"repository":null}})"));
    EXPECT_EQ(load(QStringLiteral("octo/app"), true).size(), 1);
    apiStandIn().route("POST", QStringLiteral("/graphql"),
        StandIn::json(200, R"({"data":{"repository":{"open":{"nodes":[{"number":1}]},"merged":{"nodes":[]}}}})"));
    EXPECT_EQ(load(QStringLiteral("octo/app"), true).size(), 1) << "a node without its keys fails the reply";
    // Another repository's cached list is not borrowed, so the failure gives an empty list here.
    EXPECT_TRUE(load(QStringLiteral("octo/other"), true).isEmpty()) << "nothing cached for it";
}

TEST_F(StacksLoadingTest, ANameThatIsNotOwnerAndNameSendsNothing)
{
    // The last name does have two parts, but dots alone are refused as a repository name. The
    // check comes before any request, and nothing is stored under such a name either.
    for (const char* name : {"app", "a/b/c", "", "octo/.."})
        EXPECT_TRUE(load(QString::fromLatin1(name), true).isEmpty()) << name;
    EXPECT_EQ(posts(), 0);
    EXPECT_TRUE(Stacks::cache().isEmpty());
}

} // namespace stacks_integration_test
} // namespace
