// The merge gate loaded through the client from the stand-in, with replies
// shaped as GitHub sends them (tests/pulls/replies/): what is asked, how the
// two answers fold into one gate, and the blockers that come out.

#include "pulls/merge_gate_loading.h"

#include "github/json_codec.h"
#include "github/network_error.h"
#include "support/api_stand_in.h"
#include "support/task_wait.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace merge_gate_integration_test {

using Fix = MergeGate::Blocker::Fix;

// A file that won't open is reported by the EXPECT and the function goes on to return empty bytes,
// since an ASSERT can't be used in a function that returns a value.
QByteArray reply(const char* name)
{
    QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/pulls/replies/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class MergeGateTest : public ::testing::Test {
protected:
    MergeGateTest()
    {
        apiStandIn().clearRequests();
        apiStandIn().route("GET", rulesPath, StandIn::errorReply(404, QStringLiteral("Not Found")));
    }

    void answer(const char* graphQL)
    {
        apiStandIn().route("POST", QStringLiteral("/graphql"), StandIn::json(200, reply(graphQL)));
    }

    // Waits for the task and returns its gate. The base branch is main, as in rulesPath; the two
    // must agree for the rules route to answer.
    std::optional<MergeGate> load(const QString& repo = QStringLiteral("octo/app"), qint64 number = 42)
    {
        return finish(loadMergeGate(gh, repo, number, QStringLiteral("main")));
    }

    const QString rulesPath = QStringLiteral("/repos/octo/app/rules/branches/main");
    GitHub gh{QStringLiteral("ghp_gate")};
};

TEST_F(MergeGateTest, AsksTheQueryWithItsVariablesAndTheRulesOfTheBaseBranch)
{
    answer("merge_gate_queued.json");
    // The empty part between the slashes is dropped before anything is sent, so both requests
    // below carry the plain octo and app.
    ASSERT_TRUE(load(QStringLiteral("octo//app")).has_value()) << "a doubled slash counts as one";

    const QList<RecordedRequest> rules = apiStandIn().requestsTo(rulesPath);
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0].method, "GET");
    EXPECT_TRUE(rules[0].rawQuery.isEmpty());
    const QList<RecordedRequest> posts = apiStandIn().requestsTo(QStringLiteral("/graphql"));
    ASSERT_EQ(posts.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(posts[0].body).object();
    EXPECT_EQ(body.value("query").toString(), mergeGateQuery());
    EXPECT_EQ(body.value("variables").toObject(), (QJsonObject{{"o", "octo"}, {"n", "app"}, {"num", 42}}));
    EXPECT_FALSE(mergeGateQuery().endsWith(u'\n'));
}

TEST_F(MergeGateTest, RulesAndRepliesFoldIntoBlockersInOrder)
{
    answer("merge_gate_conflicts.json");
    apiStandIn().route("GET", rulesPath, StandIn::json(200, reply("branch_rules.json")));

    const std::optional<MergeGate> gate = load();

    ASSERT_TRUE(gate.has_value());
    EXPECT_EQ(gate->state, "DIRTY");
    EXPECT_EQ(gate->approvals, 1);
    EXPECT_EQ(gate->requiredApprovals, 2) << "the larger of the rule's 2 and the protection's 1";
    EXPECT_TRUE(gate->codeOwners);
    EXPECT_TRUE(gate->threadsMustResolve);
    EXPECT_EQ(gate->changesRequestedBy, (QStringList{"bo", "cy"}));
    // Names are matched with their case: lint ran and passed, while Lint is a different check and
    // missing. The missing ones come after those with a report.
    EXPECT_EQ(gate->required,
        (QList<MergeGate::RequiredCheck>{{"build", "fail"}, {"test", "fail"}, {"docs", "pass"},
            {"ci/legacy", "running"}, {"coverage", "pass"}, {"lint", "pass"}, {"deploy/preview", "missing"},
            {"Lint", "missing"}}))
        << "a second report of test keeps its place; lint, named by a rule, ran and passed";

    // The 2 is the number of open conversations. Blockers come as conflict, requested changes,
    // checks in the order of required, then conversations. Of the eight checks three passed and
    // add nothing, which leaves five. The true marks the check that is still running; one that
    // hasn't run offers no fix.
    const QList<MergeGate::Blocker> blockers = gate->blockers(QStringLiteral("main"), 2);
    const QList<MergeGate::Blocker> expected{
        {"conflict", "Conflicts with main.", false, Fix::of(Fix::Kind::checkout)},
        {"changes", "Changes requested by @bo, @cy.", false, Fix::of(Fix::Kind::reviewers)},
        {"check:build", "Required check build failed.", false, Fix::of(Fix::Kind::checks)},
        {"check:test", "Required check test failed.", false, Fix::of(Fix::Kind::checks)},
        {"check:ci/legacy", "Waiting for required check ci/legacy.", true, Fix::of(Fix::Kind::checks)},
        {"check:deploy/preview", "Required check deploy/preview hasn't run on the latest commit.", false,
            Fix::of(Fix::Kind::none)},
        {"check:Lint", "Required check Lint hasn't run on the latest commit.", false, Fix::of(Fix::Kind::none)},
        {"threads", "2 conversations on the diff must be resolved first.", false, Fix::of(Fix::Kind::threads)},
    };
    EXPECT_EQ(blockers, expected);
}

TEST_F(MergeGateTest, NullNodesAreLeftOutAndTheRestKept)
{
    // The conflicts reply with a null review, commit, check and timeline event.
    answer("merge_gate_null_items.json");
    const std::optional<MergeGate> gate = load();
    ASSERT_TRUE(gate.has_value());
    EXPECT_EQ(gate->approvals, 1);
    EXPECT_EQ(gate->changesRequestedBy, (QStringList{"bo", "cy"}));
    // Seven checks against eight in the test above: the rules are at their 404 here, so nothing
    // requires lint.
    EXPECT_EQ(gate->required,
        (QList<MergeGate::RequiredCheck>{{"build", "fail"}, {"test", "fail"}, {"docs", "pass"},
            {"ci/legacy", "running"}, {"coverage", "pass"}, {"deploy/preview", "missing"}, {"Lint", "missing"}}));
}

// Uses the same reply as the blockers test but without the rules: the approval count drops from 2
// to the protection's 1, and the code owner demand and lint go, both having come from the rules.
TEST_F(MergeGateTest, WithoutRulesTheProtectionRuleAloneCounts)
{
    answer("merge_gate_conflicts.json");

    const std::optional<MergeGate> gate = load();

    ASSERT_TRUE(gate.has_value()) << "a 404 from the rules leaves the gate whole";
    EXPECT_EQ(gate->requiredApprovals, 1);
    EXPECT_FALSE(gate->codeOwners);
    EXPECT_EQ(gate->required.size(), 7) << "no lint from the rules";
    EXPECT_EQ(gate->required.last(), (MergeGate::RequiredCheck{"Lint", "missing"}));
}

// An enabled queue doesn't mean the pull request is in it: queued is empty, so the last removal
// supplies the reason. With no approval count known, the review blocker uses its general sentence.
TEST_F(MergeGateTest, ALastRemovalFromTheQueueSaysWhy)
{
    answer("merge_gate_left_queue.json");

    const std::optional<MergeGate> gate = load();

    ASSERT_TRUE(gate.has_value());
    EXPECT_TRUE(gate->canBypass);
    EXPECT_TRUE(gate->queueEnabled);
    EXPECT_EQ(gate->queued, std::nullopt);
    EXPECT_EQ(gate->removedBecause, "dee removed it");
    EXPECT_EQ(gate->requiredApprovals, std::nullopt);
    EXPECT_EQ(gate->blockers(QStringLiteral("main"), 0),
        (QList<MergeGate::Blocker>{{"review", "Needs an approving review.", false, Fix::of(Fix::Kind::reviewers)}}))
        << "the review explains the block: no rules blocker";
}

// Being in the queue outranks an earlier removal event, so no reason is kept. With no review,
// check or conversation to explain the block, the general rules blocker appears; the test above
// has a review blocker and so lacks it.
TEST_F(MergeGateTest, AQueuedPullRequestHasNoRemovalWhateverItsLastEvent)
{
    answer("merge_gate_queued.json");

    const std::optional<MergeGate> gate = load();

    ASSERT_TRUE(gate.has_value());
    EXPECT_EQ(gate->queued, (MergeGate::QueueEntry{3, "AWAITING_CHECKS", 600}));
    EXPECT_EQ(gate->removedBecause, std::nullopt);
    EXPECT_TRUE(gate->required.isEmpty()) << "no commit node, no checks";
    EXPECT_EQ(gate->blockers(QStringLiteral("main"), std::nullopt),
        (QList<MergeGate::Blocker>{{"rules", "Blocked by a rule on main (signed commits, a merge queue or similar).",
            false, Fix::of(Fix::Kind::none)}}));
}

TEST_F(MergeGateTest, AReplyMissingARequiredFieldFailsAfterTheRulesRequestEnded)
{
    answer("merge_gate_missing_field.json");
    // This gate is never opened, so the rules reply doesn't arrive. The decoding failure can reach
    // the test only if the loader gives up the rules request instead of waiting for its answer.
    StandInGate never;
    apiStandIn().route("GET", rulesPath, StandIn::json(200, reply("branch_rules.json"))).holdUntil(never);

    const JsonDecodingError error = failureOf<JsonDecodingError>(loadMergeGate(gh, "octo/app", 42, "main"));

    EXPECT_TRUE(error.path().endsWith(QStringLiteral("viewerCanMergeAsAdmin"))) << error.description().toStdString();
    EXPECT_EQ(apiStandIn().requestsTo(rulesPath).size(), 1) << "the rules were asked, then given up";
}

TEST_F(MergeGateTest, AnUnknownPullRequestGivesNoGate)
{
    answer("merge_gate_no_pull.json");
    EXPECT_EQ(load(QStringLiteral("octo/app"), 999), std::nullopt);
}

TEST_F(MergeGateTest, ANameThatIsNotOwnerAndNameSendsNothing)
{
    // One part, three parts, a parent-directory part and an empty name. They give the same empty
    // result as an unknown pull request, so the request list has to show that nothing was asked.
    for (const QString& repo : {QStringLiteral("app"), QStringLiteral("a/b/c"), QStringLiteral("octo/.."), QString()}) {
        EXPECT_EQ(load(repo), std::nullopt) << repo.toStdString();
    }
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

// A clean pull request whose reply names an error at `path`; the rule is null
// as GitHub leaves a part it couldn't read.
QJsonObject partlyRead(const QJsonArray& path)
{
    const QJsonObject nodes{{"nodes", QJsonArray{}}};
    // Gives the pull request's fields a value or an explicit null, because an absent required
    // field would fail the decoding. The empty node lists mean no reviews, events or checks.
    const QJsonObject pull{{"mergeStateStatus", "CLEAN"}, {"reviewDecision", QJsonValue()},
        {"viewerCanMergeAsAdmin", false}, {"baseRef", QJsonObject{{"branchProtectionRule", QJsonValue()}}},
        {"latestOpinionatedReviews", nodes}, {"isMergeQueueEnabled", false}, {"mergeQueueEntry", QJsonValue()},
        {"timelineItems", nodes}, {"commits", nodes}};
    // GraphQL may answer with data and errors together; an error's path names the part of the data
    // it concerns.
    return QJsonObject{{"data", QJsonObject{{"repository", QJsonObject{{"pullRequest", pull}}}}},
        {"errors",
            QJsonArray{QJsonObject{
                {"type", "FORBIDDEN"}, {"path", path}, {"message", "Resource not accessible by integration"}}}}};
}

// The rule is null in both replies, so the error's path alone tells an unreadable rule from an
// absent one. The first reply blocks although the state is CLEAN, the second adds nothing.
TEST_F(MergeGateTest, AnUnreadableRuleBlocksWithGitHubsMessageAndNoOtherPartDoes)
{
    apiStandIn().route("POST", QStringLiteral("/graphql"),
        StandIn::json(200, partlyRead({"repository", "pullRequest", "baseRef", "branchProtectionRule"})));
    const std::optional<MergeGate> gate = load();
    ASSERT_TRUE(gate.has_value());
    EXPECT_EQ(gate->rulesUnread, QStringLiteral("Resource not accessible by integration"));
    EXPECT_EQ(gate->blockers(QStringLiteral("main"), 0),
        (QList<MergeGate::Blocker>{
            {"rules-unread", "The rules of main couldn't be read (Resource not accessible by integration).", false,
                Fix::of(Fix::Kind::none)}}));

    // An error about another part leaves the rule as read: none.
    apiStandIn().route("POST", QStringLiteral("/graphql"),
        StandIn::json(200, partlyRead({"repository", "pullRequest", "commits", "nodes", 0})));
    const std::optional<MergeGate> other = load();
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->rulesUnread, std::nullopt);
    EXPECT_TRUE(other->blockers(QStringLiteral("main"), 0).isEmpty());
}

// A failed query ends the load with its error, whereas a 404 from the rules is tolerated.
TEST_F(MergeGateTest, AFailedQueryIsPassedOn)
{
    apiStandIn().route("POST", QStringLiteral("/graphql"), StandIn::errorReply(502, QStringLiteral("Server Error")));
    const GitHubError error = failureOf<GitHubError>(loadMergeGate(gh, "octo/app", 42, "main"));
    EXPECT_EQ(error.description(), "GitHub: Server Error (502)");
}

} // namespace merge_gate_integration_test
} // namespace
