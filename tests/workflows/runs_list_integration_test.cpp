#include "workflows/runs_list.h"

#include "github/github.h"
#include "model/session.h"

#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace runs_list_integration_test {

const QString allRunsPath = QStringLiteral("/repos/octo/runs/actions/runs");
const QString ciRunsPath = QStringLiteral("/repos/octo/runs/actions/workflows/7/runs");

GHWorkflow ciWorkflow()
{
    return {.id = 7,
        .name = QStringLiteral("CI"),
        .path = QStringLiteral(".github/workflows/ci.yml"),
        .state = QStringLiteral("active")};
}

// The web address is set here because the links under test are built from it.
GHRepo runsRepo()
{
    GHRepo repo = Records::repo(QStringLiteral("octo/runs"));
    repo.htmlUrl = QStringLiteral("https://github.com/octo/runs");
    return repo;
}

// A run of CI on main; a null status leaves the status out.
QJsonObject runJson(qint64 id, const char* status, const char* conclusion = nullptr)
{
    // The id doubles as the run number, and workflow_id 7 matches the id in ciWorkflow() and the
    // number in ciRunsPath.
    QJsonObject run{{"id", id}, {"workflow_id", 7}, {"run_number", id}, {"name", "CI"}, {"head_branch", "main"},
        {"event", "push"}, {"created_at", "2026-01-01T11:55:00Z"}, {"html_url", "https://github.com/octo/runs"}};
    if (status)
        run.insert("status", status);
    if (conclusion)
        run.insert("conclusion", conclusion);
    return run;
}

StandInReply runsReply(const QJsonArray& runs)
{
    return StandIn::json(200, QJsonObject{{"total_count", runs.size()}, {"workflow_runs", runs}});
}

StandInReply failure(int status, const char* message)
{
    return StandIn::json(status, QJsonObject{{"message", message}});
}

class RunsListTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Tests count requests, so the log has to start empty.
        apiStandIn().clearRequests();
        // Without a GitHub in the session nothing is requested; SignedOutNothingIsLoaded takes it
        // away again.
        session.setGh(GitHub(QStringLiteral("ghp_runs")));
    }

    // A null workflow gives the list of all runs, which asks allRunsPath; with ciWorkflow() the
    // list asks ciRunsPath instead.
    std::unique_ptr<RunsList> listOf(std::optional<GHWorkflow> workflow)
    {
        return std::make_unique<RunsList>(session, clock, runsRepo(), std::move(workflow));
    }

    // Starts the follow loop and waits for its first load.
    void follow(RunsList& list)
    {
        // This coroutine takes parameters instead of captures, because the lambda object is gone
        // after this statement while the coroutine is still suspended. Parameters live in the
        // coroutine's own frame. The list is only a reference, so it has to outlive the loop.
        [](RunsList& list, Cancellation cancel, std::shared_ptr<bool> ended) -> QCoro::Task<> {
            auto following = list.followRuns(cancel);
            co_await std::move(following);
            *ended = true;
        }(list, cancel, ended);
        settle();
    }
    // Waits until the loop sleeps again or has ended.
    void settle()
    {
        // Both conditions are needed: a sleeping loop shows up as a pending wait on the clock,
        // while a finished one leaves nothing pending. A failed ASSERT leaves only this helper, so
        // the calling test carries on.
        ASSERT_TRUE(waitUntil([&] { return *ended || clock.pendingCount() > 0; }));
    }
    // Waking the loop starts a load whose reply comes later, hence the settle. If the time is too
    // short to wake it, the sleep is still pending and settle() returns at once.
    void advance(qint64 ms)
    {
        clock.advance(ms);
        settle();
    }
    static qsizetype asked(const QString& path) { return apiStandIn().requestsTo(path).size(); }

    // Declared before the session, which is constructed with it: members are initialised in the
    // order of their declaration.
    ManualClock clock;
    Session session{clock, {}, {}, nullptr};
    Cancellation cancel;
    // Shared with the coroutine started in follow(). Once true it stays true, so a later settle()
    // has nothing to wait for.
    std::shared_ptr<bool> ended = std::make_shared<bool>(false);
};

TEST_F(RunsListTest, TheHeaderCountsTheRunsOnceLoaded)
{
    // The request asks for 50 runs at most, so a full page of 50 reads "50+ runs", since there may
    // be more. Below that the count is exact, and 1 takes the singular.
    const struct {
        int runs;
        QString detail;
    } cases[] = {{50, QStringLiteral("50+ runs")}, {3, QStringLiteral("3 runs")}, {1, QStringLiteral("1 run")},
        {0, QStringLiteral("0 runs")}};
    for (const auto& c : cases) {
        QJsonArray runs;
        for (int i = 1; i <= c.runs; ++i)
            runs.append(runJson(i, "completed", "success"));
        apiStandIn().route("GET", ciRunsPath, runsReply(runs));
        apiStandIn().clearRequests();
        const auto list = listOf(ciWorkflow());
        // Before loading there is no detail at all, which differs from the "0 runs" of a loaded
        // but empty list.
        EXPECT_EQ(list->detail(), std::nullopt);

        finish(list->loadRuns());

        EXPECT_TRUE(list->loaded());
        EXPECT_EQ(list->runs().size(), c.runs);
        EXPECT_EQ(list->detail(), c.detail);
        ASSERT_EQ(apiStandIn().requests().size(), 1);
        EXPECT_EQ(apiStandIn().lastRequest().path, ciRunsPath);
        EXPECT_EQ(apiStandIn().lastRequest().rawQuery, "per_page=50");
    }
}

TEST_F(RunsListTest, ARunWithoutStatusIsFollowedUntilItCompletes)
{
    // One reply per request, in this order. Run 1 is completed from the start, so run 2 alone
    // keeps the loop going: first without a status, then in progress, then failed.
    apiStandIn().route("GET", allRunsPath,
        QList{runsReply({runJson(1, "completed", "success"), runJson(2, nullptr)}),
            runsReply({runJson(1, "completed", "success"), runJson(2, "in_progress")}),
            runsReply({runJson(1, "completed", "success"), runJson(2, "completed", "failure")})});
    const auto list = listOf(std::nullopt);

    follow(*list);
    EXPECT_EQ(asked(allRunsPath), 1);
    EXPECT_EQ(list->runs().at(1).status, std::nullopt);
    // One millisecond short of the interval must not cause a request; the next millisecond must.
    advance(RunsList::followIntervalMs - 1);
    EXPECT_EQ(asked(allRunsPath), 1);
    advance(1);
    EXPECT_EQ(asked(allRunsPath), 2);
    EXPECT_EQ(list->runs().at(1).status, QStringLiteral("in_progress"));
    EXPECT_FALSE(*ended);

    advance(RunsList::followIntervalMs);
    EXPECT_EQ(asked(allRunsPath), 3);
    EXPECT_EQ(list->runs().at(1).conclusion, QStringLiteral("failure"));
    EXPECT_TRUE(*ended);
    // Ten further intervals bring no fourth request, so the loop left no sleep behind.
    clock.advance(10 * RunsList::followIntervalMs);
    EXPECT_EQ(asked(allRunsPath), 3);
}

TEST_F(RunsListTest, AFailedFirstLoadSaysWhyAndIsNotRetried)
{
    apiStandIn().route("GET", ciRunsPath, failure(500, "Server Error"));
    const auto list = listOf(ciWorkflow());

    follow(*list);

    EXPECT_TRUE(*ended);
    // A failed load still counts as loaded. With no runs there is nothing to follow, so the loop
    // ends after one request.
    EXPECT_TRUE(list->loaded());
    EXPECT_EQ(list->problem(), QStringLiteral("GitHub: Server Error (500)"));
    EXPECT_TRUE(list->runs().isEmpty());
    EXPECT_EQ(list->detail(), QStringLiteral("0 runs"));
    clock.advance(10 * RunsList::followIntervalMs);
    EXPECT_EQ(asked(ciRunsPath), 1);
}

TEST_F(RunsListTest, AFailedReloadKeepsTheRunsAndTheLoopUntilALoadSucceeds)
{
    apiStandIn().route("GET", ciRunsPath,
        QList{runsReply({runJson(4, "queued")}), failure(502, "Bad Gateway"),
            runsReply({runJson(4, "completed", "success")})});
    const auto list = listOf(ciWorkflow());
    follow(*list);
    EXPECT_EQ(list->problem(), std::nullopt);

    advance(RunsList::followIntervalMs);
    EXPECT_EQ(list->problem(), QStringLiteral("GitHub: Bad Gateway (502)"));
    // The failed reload leaves the queued run in place, and that unfinished run is what keeps the
    // loop alive for the third reply.
    ASSERT_EQ(list->runs().size(), 1);
    EXPECT_EQ(list->runs().first().status, QStringLiteral("queued"));
    EXPECT_FALSE(*ended);

    advance(RunsList::followIntervalMs);
    EXPECT_EQ(list->problem(), std::nullopt);
    EXPECT_EQ(list->runs().first().status, QStringLiteral("completed"));
    EXPECT_TRUE(*ended);
}

TEST_F(RunsListTest, ACancelledLoopStopsWithoutLoadingAgain)
{
    apiStandIn().route("GET", ciRunsPath, runsReply({runJson(4, "in_progress")}));
    const auto list = listOf(ciWorkflow());
    follow(*list);
    cancel.cancel();
    clock.advance(RunsList::followIntervalMs);
    // Waits for the end itself, because settle() would also accept a sleep that is still pending.
    ASSERT_TRUE(waitUntil([&] { return *ended; }));
    EXPECT_EQ(asked(ciRunsPath), 1);
}

TEST_F(RunsListTest, ALoadCancelledInFlightChangesNothing)
{
    StandInGate gate;
    apiStandIn().route("GET", ciRunsPath, runsReply({runJson(4, "in_progress")})).holdUntil(gate);
    const auto list = listOf(ciWorkflow());
    bool done = false;
    // The list and the flag are references to locals of this test, so the test waits for the load
    // to end before it returns.
    [](RunsList& list, Cancellation cancel, bool& done) -> QCoro::Task<> {
        auto load = list.loadRuns(cancel);
        co_await std::move(load);
        done = true;
    }(*list, cancel, done);
    // The request must have arrived before the cancel, otherwise the load would not be in flight.
    // The gate opens only afterwards, so the reply meets a load that is already cancelled.
    ASSERT_TRUE(waitUntil([&] { return asked(ciRunsPath) == 1; }));
    cancel.cancel();
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(list->loaded());
    EXPECT_EQ(list->problem(), std::nullopt);
    EXPECT_TRUE(list->runs().isEmpty());
}

TEST_F(RunsListTest, SignedOutNothingIsLoaded)
{
    session.setGh(std::nullopt);
    const auto list = listOf(ciWorkflow());
    finish(list->loadRuns());
    EXPECT_FALSE(list->loaded());
    EXPECT_EQ(list->detail(), std::nullopt);
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

TEST_F(RunsListTest, OnlyTheListOfAllRunsNamesTheWorkflowInTheMetaLine)
{
    GHWorkflowRun run{.id = 1,
        .headBranch = QStringLiteral("main"),
        .status = QStringLiteral("in_progress"),
        .event = QStringLiteral("push"),
        .name = QStringLiteral("CI")};
    // The status in_progress is shown as "running".
    EXPECT_EQ(listOf(std::nullopt)->metaLine(run), QStringLiteral("CI · main · push · running"));
    EXPECT_EQ(listOf(ciWorkflow())->metaLine(run), QStringLiteral("main · push · running"));
}

TEST(RunsListTexts, ARunIsTitledByItsDisplayTitleElseItsWorkflowElseRun)
{
    const struct {
        std::optional<QString> displayTitle, name;
        QString title;
    } cases[] = {
        {QStringLiteral("Fix the build"), QStringLiteral("CI"), QStringLiteral("Fix the build")},
        {std::nullopt, QStringLiteral("CI"), QStringLiteral("CI")},
        {std::nullopt, std::nullopt, QStringLiteral("run")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runTitle({.name = c.name, .displayTitle = c.displayTitle}), c.title);
}

TEST(RunsListTexts, TheWebLinkLeadsToTheWorkflowFileOrToAllActions)
{
    const GHRepo repo = runsRepo();
    GHWorkflow spaced = ciWorkflow();
    // Only the file name of the path goes into the link, percent-encoded: the space becomes %20
    // and the # becomes %23, as a bare # would start a fragment.
    spaced.path = QStringLiteral(".github/workflows/nightly build#2.yml");
    const struct {
        std::optional<GHWorkflow> workflow;
        QString link;
    } cases[] = {
        {std::nullopt, QStringLiteral("https://github.com/octo/runs/actions")},
        {ciWorkflow(), QStringLiteral("https://github.com/octo/runs/actions/workflows/ci.yml")},
        {spaced, QStringLiteral("https://github.com/octo/runs/actions/workflows/nightly%20build%232.yml")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runsWebLink(repo, c.workflow), c.link);
}

}
}
