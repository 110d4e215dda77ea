#include "workflows/run_detail.h"

#include "core/spawn.h"
#include "github/github.h"
#include "model/overlays.h"
#include "model/session.h"

#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/task_wait.h"
#include "support/url_catcher.h"
#include "workflows/checks_tab.h"
#include "support/wait.h"

#include <QDesktopServices>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {
namespace run_detail_integration_test {

// The rules below treat this exact status as the end of a run or job; another status, or none,
// counts as not ended.
const QString completed = QStringLiteral("completed");

// Builds the run as a parsed value, with no request. The id has to match the 70 in runPath(), and
// the number 12 is the one the toasts show, as in "Cancelling run #12".
GHWorkflowRun runOf(std::optional<QString> status, std::optional<QString> conclusion = std::nullopt)
{
    return {.id = 70,
        .status = std::move(status),
        .conclusion = std::move(conclusion),
        .runNumber = 12,
        .createdAt = QStringLiteral("2026-01-01T11:00:00Z"),
        .htmlUrl = QStringLiteral("https://github.com/octo/run/actions/runs/70")};
}

// An absent push leaves the permissions out altogether, which is a different input from
// permissions that say false. The rules have to cope with both.
GHRepo repoWith(std::optional<bool> push, const QString& fullName = QStringLiteral("octo/run"))
{
    GHRepo repo{.fullName = fullName};
    if (push)
        repo.permissions = GHRepo::Permissions{.push = push};
    return repo;
}

TEST(RunDetailRules, PushRightsNeedAGrantedPush)
{
    // Absent permissions, permissions that don't mention push and a refused push all mean no
    // rights; only an explicit true grants them.
    EXPECT_FALSE(hasPushRights(repoWith(std::nullopt)));
    EXPECT_FALSE(hasPushRights(GHRepo{.permissions = GHRepo::Permissions{}}));
    EXPECT_FALSE(hasPushRights(repoWith(false)));
    EXPECT_TRUE(hasPushRights(repoWith(true)));
}

TEST(RunDetailRules, ActionsFollowPushRightsAndWhereTheRunStands)
{
    using enum RunAction;
    // QList equality goes by position, so the order of the buttons is checked along with the
    // choice. A missing status still offers cancel, even beside a failure conclusion, because the
    // status decides first. Among completed runs only the failure conclusion adds rerunFailed:
    // timed_out gets rerunAll alone. Without push rights just the link to GitHub remains, whatever
    // the run's state.
    const struct {
        const char* name;
        GHWorkflowRun run;
        bool push;
        QList<RunAction> actions;
    } cases[] = {
        {"running", runOf(QStringLiteral("in_progress")), true, {cancel, openOnGitHub}},
        {"queued", runOf(QStringLiteral("queued")), true, {cancel, openOnGitHub}},
        {"no status", runOf(std::nullopt, QStringLiteral("failure")), true, {cancel, openOnGitHub}},
        {"failed", runOf(completed, QStringLiteral("failure")), true, {rerunFailed, rerunAll, openOnGitHub}},
        {"timed out", runOf(completed, QStringLiteral("timed_out")), true, {rerunAll, openOnGitHub}},
        {"passed", runOf(completed, QStringLiteral("success")), true, {rerunAll, openOnGitHub}},
        {"no conclusion", runOf(completed), true, {rerunAll, openOnGitHub}},
        {"running, no rights", runOf(QStringLiteral("in_progress")), false, {openOnGitHub}},
        {"failed, no rights", runOf(completed, QStringLiteral("failure")), false, {openOnGitHub}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runActions(c.run, c.push), c.actions) << c.name;
}

TEST(RunDetailRules, AJobReRunsOnlyWhenItAndItsRunEndedWithRights)
{
    // The first check below is the combination that passes; each later one spoils a single
    // condition: the rights, the run's status or the job's status. A job without a status counts
    // as not ended, so it can't be re-run.
    const GHRunJob done{.id = 1, .status = completed};
    const GHRunJob running{.id = 2, .status = QStringLiteral("in_progress")};
    const GHRunJob noStatus{.id = 3};
    EXPECT_TRUE(canRerunJob(done, runOf(completed), true));
    EXPECT_FALSE(canRerunJob(done, runOf(completed), false));
    EXPECT_FALSE(canRerunJob(done, runOf(QStringLiteral("in_progress")), true));
    EXPECT_FALSE(canRerunJob(running, runOf(completed), true));
    EXPECT_FALSE(canRerunJob(noStatus, runOf(completed), true));
}

TEST(RunDetailRules, TheNoJobsNoteSaysWhatGitHubDid)
{
    // A startup failure needs its own words, since the run is over and no job will ever come;
    // "yet" would promise something.
    EXPECT_EQ(noJobsNote(runOf(completed, QStringLiteral("startup_failure"))),
        QStringLiteral("No jobs ran: GitHub stopped this run before any started. Open it on GitHub to see why."));
    EXPECT_EQ(noJobsNote(runOf(QStringLiteral("queued"))), QStringLiteral("No jobs have started yet."));
    const QString slow = QStringLiteral("GitHub Actions is running slow right now");
    // The notice about slowness is added only while jobs may still start. The startup failure
    // below is given the same notice and leaves it out.
    EXPECT_EQ(noJobsNote(runOf(QStringLiteral("queued")), slow),
        QStringLiteral("No jobs have started yet. GitHub Actions is running slow right now, so they may start late."));
    EXPECT_EQ(noJobsNote(runOf(completed, QStringLiteral("startup_failure")), slow),
        QStringLiteral("No jobs ran: GitHub stopped this run before any started. Open it on GitHub to see why."));
    // Without a notice the line says that no checks ran; with one it says none have run yet,
    // because they may still come.
    EXPECT_EQ(checksEmptyLine(std::nullopt), QStringLiteral("No checks ran on this pull request."));
    EXPECT_EQ(checksEmptyLine(slow),
        QStringLiteral("No checks have run yet. GitHub Actions is running slow right now, so they may start late."));
}

TEST(RunDetailRules, AListHeadingCountsWhatThePageLeftOut)
{
    // The count appears only when the total is larger than what was read: 100 of 101 is shown, 100
    // of 100 is not. A total smaller than the list, such as 2 against 3 read, or no total at all,
    // leaves the bare title.
    const struct {
        qsizetype read;
        std::optional<qint64> total;
        QString heading;
    } cases[] = {
        {100, 250, QStringLiteral("jobs · 100 of 250")},
        {100, 101, QStringLiteral("jobs · 100 of 101")},
        {100, 100, QStringLiteral("jobs")},
        {3, 2, QStringLiteral("jobs")},
        {3, std::nullopt, QStringLiteral("jobs")},
    };
    // In a failure message a total of -1 stands for none.
    for (const auto& c : cases)
        EXPECT_EQ(runListHeading(QStringLiteral("jobs"), c.read, c.total), c.heading)
            << c.read << " of " << c.total.value_or(-1);
}

TEST(RunDetailRules, ARunSettlesWhenItAndEveryJobCompleted)
{
    // A completed run with no jobs is settled, as nothing is left to wait for. One job without a
    // status holds the run open, and so does a run without a status whose only job is done. This
    // rule is what ends the polling in the follow tests further down.
    const GHRunJob done{.id = 1, .status = completed};
    const GHRunJob noStatus{.id = 2};
    EXPECT_TRUE(runSettled(runOf(completed), {}));
    EXPECT_TRUE(runSettled(runOf(completed), {done}));
    EXPECT_FALSE(runSettled(runOf(completed), {done, noStatus}));
    EXPECT_FALSE(runSettled(runOf(std::nullopt), {done}));
}

// The reply that matches runOf(), with the same id and number. The display title is set only here,
// so finding it in the state shows that the reply was applied and not just the run the state was
// built with. A conclusion left out goes over the wire as a JSON null, not as a missing key.
QJsonObject runJson(const char* status, const QJsonValue& conclusion = QJsonValue::Null)
{
    return {{"id", 70}, {"workflow_id", 3}, {"status", status}, {"conclusion", conclusion}, {"run_number", 12},
        {"created_at", "2026-01-01T11:00:00Z"}, {"html_url", "https://github.com/octo/run/actions/runs/70"},
        {"display_title", "Fix the build"}};
}

QJsonObject jobJson(qint64 id, const char* name, const char* status, const QJsonValue& conclusion = QJsonValue::Null)
{
    return {{"id", id}, {"name", name}, {"status", status}, {"conclusion", conclusion}};
}

// The total always equals the list here, so a test about jobs beyond the first page builds its own
// object.
QJsonObject jobsJson(const QJsonArray& jobs) { return {{"total_count", jobs.size()}, {"jobs", jobs}}; }

QJsonObject artifactJson(qint64 id, const QString& name, bool expired = false)
{
    return {{"id", id}, {"name", name}, {"size_in_bytes", 2048}, {"expired", expired}};
}

// Carries no total_count, unlike jobsJson(); the test that checks the artifacts' total writes the
// object out itself.
QJsonObject artifactsJson(const QJsonArray& artifacts) { return {{"artifacts", artifacts}}; }

// The artifacts replies of `loads` loads, the n-th with n artifacts: the
// artifacts come last in a load, so their count tells which load has ended.
QList<StandInReply> countingArtifacts(int loads)
{
    QList<StandInReply> replies;
    QJsonArray artifacts;
    for (int n = 1; n <= loads; ++n) {
        // The array is declared outside the loop and keeps growing, so three loads get a1, then a1
        // and a2, then a1 to a3.
        artifacts.append(artifactJson(n, QStringLiteral("a%1").arg(n)));
        replies.append(StandIn::json(200, artifactsJson(artifacts)));
    }
    return replies;
}

// A run page's state on a session signed in against the stand-in; each test
// has a repository of its own.
class RunDetailState : public testing::Test {
protected:
    void SetUp() override
    {
        // Repository names already keep the counts of one test apart from another's. Clearing
        // matters for a check on the whole log, such as the one that no request went out at all.
        apiStandIn().clearRequests();
        session.setGh(GitHub(QStringLiteral("ghp_runs")));
        // The file manager's fallback opens the folder: caught, never started.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
        // The running test's name becomes part of the repository name, so routes and recorded
        // requests left by one test can't match the paths of another.
        fullName = QStringLiteral("octo/rundetail-")
            + QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // The handler is registered for the whole process, not for the fixture, so it has to be taken
    // back along with the catcher it points to.
    void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QString runPath() const { return QStringLiteral("/repos/%1/actions/runs/70").arg(fullName); }
    QString actionPath(const QString& tail) const { return QStringLiteral("/repos/%1/actions/%2").arg(fullName, tail); }

    // Sets the three routes a load reads. The tests count on the n-th request to a route getting
    // the n-th reply and on the last reply repeating: a list with one run reply serves two loads
    // or more. Artifacts default to an empty list for tests that don't look at them.
    void serve(const QList<StandInReply>& run, const QList<StandInReply>& jobs,
        const QList<StandInReply>& artifacts = {StandIn::json(200, artifactsJson({}))})
    {
        apiStandIn().route("GET", runPath(), run);
        apiStandIn().route("GET", runPath() + QStringLiteral("/jobs"), jobs);
        apiStandIn().route("GET", runPath() + QStringLiteral("/artifacts"), artifacts);
    }

    // Assigning detail destroys the state of an earlier call, so a reference returned before must
    // not be used after calling this again. The repository takes fullName, which makes the state
    // ask the very paths that serve() has set.
    RunDetail& make(GHWorkflowRun run = runOf(QStringLiteral("queued")), bool push = true)
    {
        detail = std::make_unique<RunDetail>(session, overlays, clock, repoWith(push, fullName), std::move(run));
        return *detail;
    }

    // Each load asks for the run once, and the jobs and artifacts go to longer paths that aren't
    // counted here. The number rises when a load begins, not when it ends, which is why
    // awaitLoad() watches the artifacts instead.
    qsizetype loads() const { return apiStandIn().requestsTo(runPath()).size(); }
    // Waits until the n-th load of a state served countingArtifacts ended.
    void awaitLoad(qsizetype n) const
    {
        ASSERT_TRUE(waitUntil([&] { return detail->artifacts().size() == n; })) << "load " << n;
    }

    // Comes first because the session and the overlays are built from it, and members are
    // initialised in the order they are declared.
    ManualClock clock;
    Session session{clock, {}, {}, nullptr};
    Overlays overlays{clock};
    UrlCatcher opened;
    QString fullName;
    // Comes last so that it is destroyed first, while the session, overlays and clock it was given
    // still exist.
    std::unique_ptr<RunDetail> detail;
};

TEST_F(RunDetailState, ALoadAppliesTheRunJobsAndArtifactsAndAsksForOnePageOfEach)
{
    serve({StandIn::json(200, runJson("completed", "failure"))},
        {StandIn::json(
            200, jobsJson({jobJson(1, "build", "completed", "success"), jobJson(2, "test", "completed", "failure")}))},
        {StandIn::json(200, artifactsJson({artifactJson(5, QStringLiteral("build"))}))});
    RunDetail& state = make();
    finish(state.load());

    EXPECT_TRUE(state.loaded());
    // The state was built with a queued run and no title, so these values can only have come from
    // the reply.
    EXPECT_EQ(state.run().status, completed);
    EXPECT_EQ(state.run().displayTitle, QStringLiteral("Fix the build"));
    ASSERT_EQ(state.jobs().size(), 2);
    EXPECT_EQ(state.jobs()[1].name, QStringLiteral("test"));
    ASSERT_EQ(state.artifacts().size(), 1);
    EXPECT_EQ(state.artifacts()[0].name, QStringLiteral("build"));
    EXPECT_EQ(state.jobsProblem(), std::nullopt);
    // One request for each list, with the page size spelled out; the size is read back from the
    // recorded query.
    for (const char* tail : {"/jobs", "/artifacts"}) {
        const QList<RecordedRequest> asked = apiStandIn().requestsTo(runPath() + QLatin1String(tail));
        ASSERT_EQ(asked.size(), 1) << tail;
        EXPECT_EQ(asked[0].queryItem(QStringLiteral("per_page")), QStringLiteral("100")) << tail;
    }
}

TEST_F(RunDetailState, ListsLongerThanAPageKeepTheFirstPageAndGitHubsCount)
{
    QJsonArray jobs;
    QJsonArray artifacts;
    for (int i = 1; i <= 100; ++i) {
        jobs.append(jobJson(i, "shard", "completed", "success"));
        artifacts.append(artifactJson(i, QStringLiteral("shard-%1").arg(i)));
    }
    // A Link header naming a next page is what would lead a client to ask on. Without it, the
    // check for a single request per list would prove nothing.
    const auto nextPage = [&](const char* tail) {
        const QString next = apiStandIn().baseUrl() + runPath().mid(1) + QLatin1String(tail) + "?page=2&per_page=100";
        return HttpHeaderList{{"Link", StandIn::linkHeader({{QStringLiteral("next"), next}})}};
    };
    // The first load has 100 entries in each list against totals of 250 and 130. The second has
    // the same entries, but a jobs total of 100 and an artifacts total that is text.
    serve({StandIn::json(200, runJson("completed", "success"))},
        {StandIn::json(200, QJsonObject{{"total_count", 250}, {"jobs", jobs}}, nextPage("/jobs")),
            StandIn::json(200, QJsonObject{{"total_count", 100}, {"jobs", jobs}})},
        {StandIn::json(200, QJsonObject{{"total_count", 130}, {"artifacts", artifacts}}, nextPage("/artifacts")),
            StandIn::json(200, QJsonObject{{"total_count", "many"}, {"artifacts", artifacts}})});
    RunDetail& state = make();
    finish(state.load());

    EXPECT_EQ(state.jobs().size(), 100);
    EXPECT_EQ(state.jobsTotal(), 250);
    EXPECT_EQ(state.artifacts().size(), 100);
    EXPECT_EQ(state.artifactsTotal(), 130);
    // Still one request each, although both replies offered a second page.
    for (const char* tail : {"/jobs", "/artifacts"})
        EXPECT_EQ(apiStandIn().requestsTo(runPath() + QLatin1String(tail)).size(), 1) << tail;

    // The same lists with other counts still tell the page; a count that
    // isn't a number is no count, and the list stays readable.
    QSignalSpy jobsChanged(&state, &RunDetail::jobsChanged);
    QSignalSpy artifactsChanged(&state, &RunDetail::artifactsChanged);
    finish(state.load());
    EXPECT_EQ(state.jobsTotal(), 100);
    EXPECT_EQ(state.artifactsTotal(), std::nullopt);
    EXPECT_EQ(state.artifacts().size(), 100);
    // The entries were the same in both replies, so one signal for each list shows that a change
    // in the total alone is enough to announce it. The heading depends on that total.
    EXPECT_EQ(jobsChanged.size(), 1);
    EXPECT_EQ(artifactsChanged.size(), 1);
}

TEST_F(RunDetailState, FailedJobsUnfoldOnTheFirstLoadOnly)
{
    // Job 3 is still going in the first reply and has failed in the second; job 2 has failed in
    // both.
    serve({StandIn::json(200, runJson("in_progress"))},
        {StandIn::json(200,
             jobsJson({jobJson(1, "build", "completed", "success"), jobJson(2, "test", "completed", "failure"),
                 jobJson(3, "lint", "in_progress")})),
            StandIn::json(200,
                jobsJson({jobJson(1, "build", "completed", "success"), jobJson(2, "test", "completed", "failure"),
                    jobJson(3, "lint", "completed", "failure")}))});
    RunDetail& state = make();
    finish(state.load());
    // Only the failed job opens: job 1 passed and job 3 has no conclusion yet.
    EXPECT_EQ(state.open(), QSet<qint64>{2});

    // Folded by the person, it stays folded; a job that fails later stays shut.
    state.toggleJob(2);
    finish(state.load());
    EXPECT_TRUE(state.open().isEmpty());
    // Makes sure the second reply was applied with job 3 failed. Without this the empty set above
    // could pass simply because nothing had changed.
    EXPECT_EQ(state.jobs()[2].conclusion, QStringLiteral("failure"));

    // The same call works both ways: it folded the open job 2 earlier and opens the shut job 3
    // here.
    state.toggleJob(3);
    EXPECT_EQ(state.open(), QSet<qint64>{3});
}

TEST_F(RunDetailState, AFailedJobsRequestGivesGitHubsReasonAndKeepsWhatWasThere)
{
    // Over three loads the jobs answer 502, then one failed job, then 404, while the artifacts
    // come once and answer 500 from then on. The run itself is read each time, so trouble with a
    // list is seen apart from trouble with the run.
    serve({StandIn::json(200, runJson("completed", "failure"))},
        {StandIn::errorReply(502, QStringLiteral("Server Error")),
            StandIn::json(200, jobsJson({jobJson(1, "build", "completed", "failure")})),
            StandIn::errorReply(404, QStringLiteral("Not Found"))},
        {StandIn::json(200, artifactsJson({artifactJson(5, QStringLiteral("build"))})),
            StandIn::errorReply(500, QStringLiteral("boom"))});
    RunDetail& state = make();

    finish(state.load());
    // A load whose jobs request failed still counts as loaded; the problem text explains the empty
    // list. It also uses up the first load, the only one that unfolds failed jobs.
    EXPECT_TRUE(state.loaded());
    EXPECT_TRUE(state.jobs().isEmpty());
    EXPECT_EQ(state.jobsProblem(), QStringLiteral("Couldn't load the jobs: GitHub: Server Error (502)"));
    EXPECT_EQ(state.artifacts().size(), 1);
    // Jobs that first come after the first load don't unfold by themselves.
    finish(state.load());
    EXPECT_EQ(state.jobs().size(), 1);
    EXPECT_EQ(state.jobsProblem(), std::nullopt);
    EXPECT_TRUE(state.open().isEmpty());
    // The artifacts request answered 500 this time, so the one entry is the list kept from the
    // first load.
    EXPECT_EQ(state.artifacts().size(), 1);

    finish(state.load());
    // The good reply before this one cleared the problem. Now the new problem appears beside the
    // job that was already there, instead of emptying the list.
    EXPECT_EQ(state.jobs().size(), 1);
    EXPECT_EQ(state.jobsProblem(), QStringLiteral("Couldn't load the jobs: GitHub: Not Found (404)"));
}

TEST_F(RunDetailState, FollowingReloadsEveryFiveSecondsUntilTheRunAndItsJobsSettle)
{
    // The replies are staggered so that the second load finds the run completed while its job is
    // still in progress, and only the third finds both ended.
    serve({StandIn::json(200, runJson("in_progress")), StandIn::json(200, runJson("completed", "success"))},
        {StandIn::json(200, jobsJson({jobJson(1, "build", "in_progress")})),
            StandIn::json(200, jobsJson({jobJson(1, "build", "in_progress")})),
            StandIn::json(200, jobsJson({jobJson(1, "build", "completed", "success")}))},
        countingArtifacts(4));
    RunDetail& state = make();
    bool ended = false;
    // The task and the flag are passed as parameters, not captured: a coroutine keeps its
    // parameters in its own frame, whereas captures live in the lambda object, which is gone at
    // the end of this statement. The flag is a reference to the local above and turns true only
    // when followRun() has returned.
    [](QCoro::Task<> follow, bool& ended) -> QCoro::Task<> {
        co_await std::move(follow);
        ended = true;
    }(state.followRun(Cancellation()), ended);
    awaitLoad(1);
    EXPECT_TRUE(state.loaded());

    // One millisecond short of the interval there is no new request; the next millisecond brings
    // the second load.
    clock.advance(RunDetail::followIntervalMs - 1);
    EXPECT_EQ(loads(), 1);
    clock.advance(1);
    // The run completed while a job still runs: it goes on.
    awaitLoad(2);
    EXPECT_EQ(state.run().status, completed);
    EXPECT_FALSE(ended);
    clock.advance(RunDetail::followIntervalMs);
    awaitLoad(3);
    EXPECT_EQ(state.jobs()[0].status, completed);
    EXPECT_TRUE(ended);
    // By now the loop has returned, as the flag shows, so ten more intervals leave the count at 3.
    clock.advance(10 * RunDetail::followIntervalMs);
    EXPECT_EQ(loads(), 3);
}

TEST_F(RunDetailState, ACancelledPageLoopStopsWaking)
{
    serve({StandIn::json(200, runJson("in_progress"))}, {StandIn::json(200, jobsJson({}))}, countingArtifacts(2));
    RunDetail& state = make();
    Cancellation page;
    spawn(state.followRun(page), nullptr, QStringLiteral("the test's follow"));
    awaitLoad(1);
    // Cancelled between two loads, while the loop waits on the clock. The run is still in
    // progress, so nothing but the cancellation explains why three intervals bring no further
    // load.
    page.cancel();
    clock.advance(3 * RunDetail::followIntervalMs);
    EXPECT_EQ(loads(), 1);
}

TEST_F(RunDetailState, WithoutAClientThePageStaysLoadingAndKeepsWaking)
{
    // Takes away the client that SetUp() installed. No routes are set, since no request may leave.
    session.setGh(std::nullopt);
    RunDetail& state = make();
    spawn(state.followRun(Cancellation()), nullptr, QStringLiteral("the test's follow"));
    // Both calls have to return without effect when there is no client: no request, and no
    // artifact marked as downloading, which would otherwise never be unmarked.
    state.cancelRun();
    state.downloadArtifact({.id = 1, .name = QStringLiteral("a")});
    clock.advance(3 * RunDetail::followIntervalMs);
    EXPECT_FALSE(state.loaded());
    EXPECT_TRUE(state.downloading().isEmpty());
    // One pending timer after three intervals: the loop set itself a new wait each time, and
    // neither of the two calls left a timer of its own.
    EXPECT_EQ(clock.pendingCount(), 1);
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

TEST_F(RunDetailState, EachActionPostsItsPathToastsAndFollowsTheRunAfterTwoSeconds)
{
    const GHRunJob job{.id = 44, .name = QStringLiteral("unit tests"), .status = completed};
    // Each row pairs a method with the path it has to POST to, below the repository's actions/
    // prefix, and with the toast that follows. The first three act on run 70 but name it by its
    // number, 12; the last uses the job's own id, 44, and its name.
    const struct {
        const char* name;
        std::function<void(RunDetail&)> press;
        QString path;
        QString toast;
    } cases[] = {
        {"cancel", [](RunDetail& d) { d.cancelRun(); }, QStringLiteral("runs/70/cancel"),
            QStringLiteral("Cancelling run #12")},
        {"re-run failed", [](RunDetail& d) { d.rerunFailedJobs(); }, QStringLiteral("runs/70/rerun-failed-jobs"),
            QStringLiteral("Re-running the failed jobs of #12")},
        {"re-run all", [](RunDetail& d) { d.rerunAll(); }, QStringLiteral("runs/70/rerun"),
            QStringLiteral("Re-running #12")},
        {"one job", [job](RunDetail& d) { d.rerunJob(job); }, QStringLiteral("jobs/44/rerun"),
            QStringLiteral("Re-running unit tests")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one repository and so one run path. Emptying the log lets loads() start
        // from 0 in each of them.
        apiStandIn().clearRequests();
        overlays.dismissToast();
        // The new attempt runs for one reload, then completes.
        serve({StandIn::json(200, runJson("in_progress")), StandIn::json(200, runJson("completed", "success"))},
            {StandIn::json(200, jobsJson({jobJson(1, "build", "completed", "success")}))}, countingArtifacts(3));
        apiStandIn().route("POST", actionPath(c.path), StandIn::statusOnly(202, "{}"));
        // A completed run, whose page loop has already stopped.
        RunDetail& state = make(runOf(completed, QStringLiteral("failure")));

        c.press(state);
        ASSERT_TRUE(waitUntil([&] { return overlays.toast() == c.toast; }));
        const QList<RecordedRequest> posts = apiStandIn().requestsTo(actionPath(c.path));
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(posts[0].method, "POST");
        EXPECT_TRUE(posts[0].body.isEmpty());

        // The follow-up waits actionSettleMs after the action: no load one millisecond before, the
        // first one on the mark.
        clock.advance(RunDetail::actionSettleMs - 1);
        EXPECT_EQ(loads(), 0);
        clock.advance(1);
        awaitLoad(1);
        EXPECT_EQ(state.run().status, QStringLiteral("in_progress"));
        // From here it polls at the page's own interval. The first load said in progress, so a
        // second comes; that one finds the run completed and its job done, and the polling stops
        // at 2 loads.
        clock.advance(RunDetail::followIntervalMs);
        awaitLoad(2);
        EXPECT_EQ(state.run().status, completed);
        clock.advance(3 * RunDetail::followIntervalMs);
        EXPECT_EQ(loads(), 2);
    }
}

TEST_F(RunDetailState, ARefusedActionSaysWhyAndReloadsNothing)
{
    serve({StandIn::json(200, runJson("in_progress"))}, {StandIn::json(200, jobsJson({}))});
    apiStandIn().route("POST", actionPath(QStringLiteral("runs/70/cancel")),
        StandIn::errorReply(409, QStringLiteral("Cannot cancel a workflow run that is completed.")));
    RunDetail& state = make();
    state.cancelRun();
    ASSERT_TRUE(waitUntil([&] { return overlays.toast().has_value(); }));
    // The reply's message ends in a full stop, which is dropped so that the status can follow in
    // brackets.
    EXPECT_EQ(overlays.toast(), QStringLiteral("GitHub said no: Cannot cancel a workflow run that is completed (409)"));

    apiStandIn().route("POST", actionPath(QStringLiteral("runs/70/rerun")),
        StandIn::errorReply(403, QStringLiteral("Resource not accessible by integration")));
    state.rerunAll();
    // The toast of the first refusal may still be showing, so the wait looks for the new status
    // and not just for the presence of a toast.
    ASSERT_TRUE(waitUntil([&] { return overlays.toast().value_or(QString()).contains(QStringLiteral("403")); }));
    EXPECT_EQ(overlays.toast(), QStringLiteral("GitHub said no: Resource not accessible by integration (403)"));
    // A refused action starts no follow-up, so even ten intervals bring no load.
    clock.advance(10 * RunDetail::followIntervalMs);
    EXPECT_EQ(loads(), 0);
}

TEST_F(RunDetailState, AnActionsFollowUpEndsWithTheState)
{
    serve({StandIn::json(200, runJson("in_progress"))}, {StandIn::json(200, jobsJson({}))});
    apiStandIn().route("POST", actionPath(QStringLiteral("runs/70/rerun")), StandIn::statusOnly(201));
    make(runOf(completed, QStringLiteral("success"))).rerunAll();
    // The toast shows that the action was accepted, so a follow-up load is due when the state goes
    // away on the next line.
    ASSERT_TRUE(waitUntil([&] { return overlays.toast() == QStringLiteral("Re-running #12"); }));
    // The follow-up is still waiting for its delay at this point. It has to end with the state, or
    // it would wake up and use an object that no longer exists.
    detail.reset();
    clock.advance(10 * RunDetail::followIntervalMs);
    EXPECT_EQ(loads(), 0);
}

// Artifact downloads land in the test home's Downloads folder.
class RunDetailDownloads : public RunDetailState {
protected:
    void SetUp() override
    {
        RunDetailState::SetUp();
        downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // Deletes everything in the standard download location, so these tests depend on that
        // location lying inside a test home. Each test starts without the folder; the one that
        // needs files there beforehand creates it itself.
        QDir(downloads).removeRecursively();
    }

    QString zipPath(qint64 id) const
    {
        return QStringLiteral("/repos/%1/actions/artifacts/%2/zip").arg(fullName).arg(id);
    }
    // Hidden files are listed as well, so a dot file or a hidden leftover of a download would be
    // counted and not overlooked.
    QStringList saved() const { return QDir(downloads).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    // The old toast is dismissed first, so the one read afterwards belongs to this download. The
    // artifact's id is marked as soon as the call returns and is unmarked at the end, whether a
    // file was saved or the request failed; that makes its removal the event to wait for.
    void download(RunDetail& state, const GHArtifact& artifact)
    {
        overlays.dismissToast();
        state.downloadArtifact(artifact);
        EXPECT_TRUE(state.downloading().contains(artifact.id));
        ASSERT_TRUE(waitUntil([&] { return !state.downloading().contains(artifact.id); }));
    }

    QString downloads;
};

TEST_F(RunDetailDownloads, HostileNamesLandAsOneFileInDownloads)
{
    RunDetail& state = make();
    // One name climbs out of the folder, one would be a hidden file and one breaks across two
    // lines.
    const QString names[] = {QStringLiteral("../../x"), QStringLiteral(".bashrc"), QStringLiteral("two\nlines")};
    qint64 id = 900;
    for (const QString& name : names) {
        ++id;
        SCOPED_TRACE(name.toStdString());
        apiStandIn().route("GET", zipPath(id), StandInReply{200, {}, "PK zip of " + name.toUtf8()});
        // Files pile up in the folder over the three turns. The new one is found by taking away
        // those already there, which leaves the exact cleaned name open and checks only its rules.
        const QStringList before = saved();
        download(state, {.id = id, .name = name, .sizeInBytes = 12});

        QStringList added = saved();
        for (const QString& old : before)
            added.removeOne(old);
        ASSERT_EQ(added.size(), 1);
        const QString file = added[0];
        EXPECT_FALSE(file.startsWith(u'.'));
        EXPECT_FALSE(file.contains(u'/'));
        EXPECT_FALSE(file.contains(u'\n'));
        QFile written(downloads + u'/' + file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The bytes contain the artifact's original name, so a file left by an earlier turn could
        // not match.
        EXPECT_EQ(written.readAll(), "PK zip of " + name.toUtf8());
        // The toast has to give the name the file really got, not the artifact's own.
        EXPECT_EQ(overlays.toast(), QStringLiteral("Saved %1 in Downloads").arg(file));
    }
    // This is where the first name would lead if it were joined to the folder as it stands, with
    // .zip added.
    EXPECT_FALSE(QFile::exists(QDir(downloads).absoluteFilePath(QStringLiteral("../../x.zip"))));
}

TEST_F(RunDetailDownloads, ATakenNameGetsTheNextFreeNumber)
{
    QDir().mkpath(downloads);
    // With build.zip and build 2.zip taken, the first free name is build 3.zip: the plain name has
    // no number and counting begins at 2.
    for (const char* taken : {"build.zip", "build 2.zip"}) {
        QFile file(downloads + u'/' + QLatin1String(taken));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    apiStandIn().route("GET", zipPath(7), StandInReply{200, {}, "PK new"});
    RunDetail& state = make();
    download(state, {.id = 7, .name = QStringLiteral("build"), .sizeInBytes = 6});

    EXPECT_EQ(overlays.toast(), QStringLiteral("Saved build 3.zip in Downloads"));
    QFile third(downloads + QStringLiteral("/build 3.zip"));
    ASSERT_TRUE(third.open(QIODevice::ReadOnly));
    EXPECT_EQ(third.readAll(), "PK new");
    QFile first(downloads + QStringLiteral("/build.zip"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    // A taken name is never written over; the file that was there keeps its content.
    EXPECT_EQ(first.readAll(), "mine");
}

TEST_F(RunDetailDownloads, AnExpiredArtifactSaysWhyAndSavesNothing)
{
    apiStandIn().route("GET", zipPath(8), StandIn::errorReply(410, QStringLiteral("Artifact has expired")));
    RunDetail& state = make();
    download(state, {.id = 8, .name = QStringLiteral("coverage"), .sizeInBytes = 6});

    // For a 410 the toast has its own wording in place of the message in the reply, followed by
    // the status.
    EXPECT_EQ(overlays.toast(), QStringLiteral("Couldn't download coverage: GitHub: the artifact expired (410)"));
    // Neither an empty nor a partial file may stay behind. A folder that was never created gives
    // an empty list too.
    EXPECT_TRUE(saved().isEmpty());
}

TEST_F(RunDetailDownloads, ADownloadUnderWayIsNotStartedTwice)
{
    StandInGate gate;
    // The gate holds the reply back, so the first download is certain to be under way when the
    // second call comes.
    apiStandIn().route("GET", zipPath(9), StandInReply{200, {}, "PK once"}).holdUntil(gate);
    RunDetail& state = make();
    state.downloadArtifact({.id = 9, .name = QStringLiteral("once"), .sizeInBytes = 7});
    ASSERT_TRUE(waitUntil([&] { return apiStandIn().requestsTo(zipPath(9)).size() == 1; }));
    state.downloadArtifact({.id = 9, .name = QStringLiteral("once"), .sizeInBytes = 7});
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return state.downloading().isEmpty(); }));
    // Read after the download has ended, with the mark gone. One request and a single once.zip,
    // with no numbered second copy, show that the repeated call did nothing.
    EXPECT_EQ(apiStandIn().requestsTo(zipPath(9)).size(), 1);
    EXPECT_EQ(saved(), QStringList{QStringLiteral("once.zip")});
}

}
}
