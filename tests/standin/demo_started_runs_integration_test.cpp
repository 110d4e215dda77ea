/*
 * Checks how the demo's GitHub treats workflow runs started by hand: which starts it accepts, what
 * it lists, and how a run, its job and its log change with time. The demo reads the time from the
 * fixture's `now`, so a test starts a run, moves `now` and reads again, with no real waiting.
 * Requests go over HTTP to a local server and the answers are decoded into the same GitHub types
 * throughout. A start returns nothing but a status, so tests find the new run at the head of the
 * run list.
 */
#include "github/gh_artifact.h"
#include "github/gh_run_job.h"
#include "github/gh_workflow.h"
#include "github/gh_workflow_run.h"
#include "github/json_codec.h"
#include "standin/demo_github.h"
#include "standin/demo_sample.h"
#include "standin/github_stand_in.h"
#include "support/wait.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_started_runs_integration_test {

struct Reply {
    int status = 0;
    QByteArray body;
    QUrl location;
};

// The demo's GitHub served here on a clock the test moves, so that a run
// started by hand can be watched through its states without waiting.
class DemoStartedRunsTest : public ::testing::Test {
protected:
    // Takes a whole URL, not a path, because the log's redirect leads away from the API server,
    // and lets the token be left out, because that second server refuses a request that carries
    // it.
    Reply send(const QByteArray& verb, const QUrl& url, const QByteArray& body = {}, bool withToken = true)
    {
        QNetworkRequest request(url);
        // Redirects are not followed, so that a 302 and its Location reach the test; otherwise Qt
        // would fetch the target itself and show just the final answer.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (withToken)
            request.setRawHeader("Authorization", QByteArray("Bearer ") + DemoGitHub::token);
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, body));
        EXPECT_TRUE(waitUntil([&reply] { return reply->isFinished(); }))
            << verb.constData() << ' ' << url.toString().toStdString();
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->header(QNetworkRequest::LocationHeader).toUrl()};
    }

    // A path of the repository on the API host.
    Reply api(const QByteArray& verb, const QString& path, const QByteArray& body = {})
    {
        return send(verb, QUrl(server.baseUrl() + QStringLiteral("repos/") + tidewater + path), body);
    }

    // A status other than 200 is recorded as a failure but does not stop the test, so the body is
    // still decoded and returned.
    template <class T>
    T read(const QString& path)
    {
        const Reply reply = api("GET", path);
        EXPECT_EQ(reply.status, 200) << path.toStdString();
        return decodeJson<T>(reply.body);
    }

    // Leaves the server's order alone, since tests take the first entry as the newest run.
    QList<GHWorkflowRun> runs(const QString& path = QStringLiteral("/actions/runs"))
    {
        return read<GHWorkflowRuns>(path).workflowRuns;
    }

    // Looks the workflow up by name so that tests need not know its id. An unknown name fails the
    // test and gives a default workflow, because dereferencing the end iterator would be
    // undefined.
    GHWorkflow workflow(const QString& name)
    {
        const QList<GHWorkflow> all = read<GHWorkflows>(QStringLiteral("/actions/workflows")).workflows;
        const auto found =
            std::find_if(all.cbegin(), all.cend(), [&name](const GHWorkflow& w) { return w.name == name; });
        EXPECT_NE(found, all.cend()) << name.toStdString();
        return found == all.cend() ? GHWorkflow{} : *found;
    }

    // Returns the status alone. An empty `body` is still sent as the two bytes {}, so the server
    // gets a JSON object that lacks a ref.
    int start(const GHWorkflow& workflow, const QJsonObject& body)
    {
        const QString path = QStringLiteral("/actions/workflows/%1/dispatches").arg(workflow.id);
        return api("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact)).status;
    }

    // With no job in the answer, `value(0)` gives a default job after the failed check, where
    // `first()` would not be allowed on an empty list.
    GHRunJob onlyJob(qint64 runId)
    {
        const QList<GHRunJob> jobs = read<GHRunJobs>(QStringLiteral("/actions/runs/%1/jobs").arg(runId)).jobs;
        EXPECT_EQ(jobs.size(), 1);
        return jobs.value(0);
    }

    // Whole seconds with a trailing Z for a UTC time: `began` reads 2026-12-17T21:00:00Z.
    // Milliseconds are dropped, which matters when `now` is moved by parts of a second.
    static QString iso(const QDateTime& t) { return t.toString(Qt::ISODate); }

    const QString tidewater = QStringLiteral("juniper-hale/tidewater");
    const QDateTime began = QDateTime(QDate(2026, 12, 17), QTime(21, 0), Qt::UTC);
    // The demo's clock reads this through the lambda given to `demo`, so it must be declared, and
    // so initialised, before that member. Assigning to it is how a test lets time pass.
    QDateTime now = began;
    GitHubStandIn server;
    DemoGitHub demo{server, DemoSample::make(), began, [this] { return now; }};
    QNetworkAccessManager network;
};

TEST_F(DemoStartedRunsTest, AStartByHandMakesAQueuedRunOfThatWorkflowListedFirstAndServedAtItsOwnPaths)
{
    const GHWorkflow release = workflow(QStringLiteral("Release"));
    const QList<GHWorkflowRun> before = runs();
    const QList<GHWorkflowRun> releaseBefore = runs(QStringLiteral("/actions/workflows/%1/runs").arg(release.id));
    // Searches for the greatest id and does not trust the list to be sorted by it. The sample has
    // to hold at least one run, since the result is dereferenced at once.
    const qint64 newest =
        std::max_element(before.cbegin(), before.cend(), [](const GHWorkflowRun& a, const GHWorkflowRun& b) {
            return a.id < b.id;
        })->id;
    // The id the start will take is unknown until then.
    EXPECT_EQ(api("GET", QStringLiteral("/actions/runs/%1").arg(newest + 1)).status, 404);

    // Moved away from `began` so that the new run's times, 21:01:30, cannot be mistaken for the
    // moment the demo was set up.
    now = began.addSecs(90);
    ASSERT_EQ(start(release,
                  {{QStringLiteral("ref"), QStringLiteral("main")},
                      {QStringLiteral("inputs"), QJsonObject{{QStringLiteral("version"), QStringLiteral("1.4.0")}}}}),
        204);

    const QList<GHWorkflowRun> after = runs();
    ASSERT_EQ(after.size(), before.size() + 1);
    const GHWorkflowRun run = after.first();
    // Beyond the new first entry the list must be exactly as it was, in content and in order.
    EXPECT_EQ(after.mid(1), before);
    EXPECT_EQ(run.id, newest + 1);
    EXPECT_EQ(run.workflowId, release.id);
    EXPECT_EQ(run.event, QStringLiteral("workflow_dispatch"));
    EXPECT_EQ(run.headBranch, QStringLiteral("main"));
    EXPECT_EQ(run.name, QStringLiteral("Release"));
    EXPECT_EQ(run.displayTitle, QStringLiteral("Release"));
    EXPECT_EQ(run.status, QStringLiteral("queued"));
    EXPECT_EQ(run.conclusion, std::nullopt);
    // One more than the greatest number in the repository's whole list, not just among the runs of
    // this workflow.
    EXPECT_EQ(run.runNumber,
        std::max_element(before.cbegin(), before.cend(),
            [](const GHWorkflowRun& a, const GHWorkflowRun& b) {
                return a.runNumber < b.runNumber;
            })->runNumber
            + 1);
    // The three times are equal because nothing has happened to the run since it was made. A
    // missing optional time becomes an empty string and so fails the comparison.
    for (const QString& time : {run.createdAt, run.updatedAt.value_or(QString()), run.runStartedAt.value_or(QString())})
        EXPECT_EQ(time, iso(now));
    ASSERT_TRUE(run.actor && run.triggeringActor);
    EXPECT_EQ(run.actor->login, DemoSample::make().login);

    // First in the workflow's own list, by id and by file name, and nowhere in another's.
    for (const QString& path : {QStringLiteral("/actions/workflows/%1/runs").arg(release.id),
             QStringLiteral("/actions/workflows/release.yml/runs")}) {
        SCOPED_TRACE(path.toStdString());
        const QList<GHWorkflowRun> own = runs(path);
        ASSERT_EQ(own.size(), releaseBefore.size() + 1);
        EXPECT_EQ(own.first(), run);
        EXPECT_EQ(own.mid(1), releaseBefore);
    }
    const QList<GHWorkflowRun> ci = runs(QStringLiteral("/actions/workflows/ci.yml/runs"));
    EXPECT_TRUE(std::none_of(ci.cbegin(), ci.cend(), [&run](const GHWorkflowRun& r) { return r.id == run.id; }));

    // The run served at its own path must equal the list's entry in full, so both have to be built
    // from the same state.
    EXPECT_EQ(read<GHWorkflowRun>(QStringLiteral("/actions/runs/%1").arg(run.id)), run);
    const GHRunJob job = onlyJob(run.id);
    EXPECT_EQ(job.status, QStringLiteral("queued"));
    // The list of steps must be there and be empty; a job with no such list fails.
    EXPECT_TRUE(job.steps && job.steps->isEmpty());
    EXPECT_EQ(read<GHRunJob>(QStringLiteral("/actions/jobs/%1").arg(job.id)), job);
    EXPECT_TRUE(read<GHArtifacts>(QStringLiteral("/actions/runs/%1/artifacts").arg(run.id)).artifacts.isEmpty());
    EXPECT_EQ(api("POST", QStringLiteral("/actions/runs/%1/rerun").arg(run.id)).status, 201);
}

TEST_F(DemoStartedRunsTest, TheRunWaitsThenRunsItsStepsOneAfterAnotherThenPassesAsTheClockMoves)
{
    // `now` still equals `began`, so the start falls on `began` and the offsets below can be added
    // to it directly.
    ASSERT_EQ(start(workflow(QStringLiteral("Release")), {{QStringLiteral("ref"), QStringLiteral("main")}}), 204);
    const qint64 id = runs().first().id;

    // One point in time and what the run must look like then. A null `conclusion` means that none
    // has been given yet.
    struct Moment {
        qint64 ms; // after the start
        const char* status;
        const char* conclusion;
        int stepsDone;
        int updatedAfter; // seconds after the start
    };
    // The run is queued for 3 seconds, then its five steps take 3 seconds each, so it ends at 3 +
    // 5 * 3 = 18. At 8999 ms it has run for 5999 ms: one step is done, and the last update was at
    // 3 + 3 = 6 seconds. Pairs such as 2999 and 3000 sit on either side of a change, and the last
    // row shows that a finished run stays as it is.
    const Moment moments[] = {
        {0, "queued", nullptr, 0, 0},
        {2999, "queued", nullptr, 0, 0},
        {3000, "in_progress", nullptr, 0, 3},
        {8999, "in_progress", nullptr, 1, 6},
        {9000, "in_progress", nullptr, 2, 9},
        {17999, "in_progress", nullptr, 4, 15},
        {18000, "completed", "success", 5, 18},
        {3600000, "completed", "success", 5, 18},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.ms);
        now = began.addMSecs(m.ms);
        const GHWorkflowRun run = runs().first();
        ASSERT_EQ(run.id, id);
        EXPECT_EQ(run.status, QString::fromLatin1(m.status));
        // Both branches must have a common type, so the text is wrapped in an optional to stand
        // beside `nullopt`.
        EXPECT_EQ(run.conclusion, m.conclusion ? std::optional(QString::fromLatin1(m.conclusion)) : std::nullopt);
        EXPECT_EQ(run.updatedAt, iso(began.addSecs(m.updatedAfter)));
        EXPECT_EQ(run.createdAt, iso(began));
        // Read again at the run's own path, because that route has to follow the clock just as the
        // list does.
        EXPECT_EQ(read<GHWorkflowRun>(QStringLiteral("/actions/runs/%1").arg(id)), run);

        const GHRunJob job = onlyJob(id);
        EXPECT_EQ(job.status, run.status);
        EXPECT_EQ(job.conclusion, run.conclusion);
        EXPECT_EQ(job.completedAt.has_value(), run.status == QStringLiteral("completed"));
        ASSERT_TRUE(job.steps);
        // A queued job lists no steps yet, while the expectation built below would name five, so
        // the loop moves on here.
        if (run.status == QStringLiteral("queued")) {
            EXPECT_TRUE(job.steps->isEmpty());
            continue;
        }
        // The done steps passed, in order; the next one runs while the job does; the rest wait.
        QStringList faces;
        // Each step is reduced to status/conclusion, with an empty part where a value is missing,
        // so a running step reads "in_progress/".
        for (const GHRunJob::Step& step : *job.steps)
            faces << step.status.value_or(QString()) + u'/' + step.conclusion.value_or(QString());
        QStringList expected;
        // With `stepsDone` at 2, steps 0 and 1 have passed, step 2 is running, and steps 3 and 4
        // are queued. At 5 no index equals it, so nothing is left running.
        for (int i = 0; i < 5; ++i) {
            expected << (i < m.stepsDone ? QStringLiteral("completed/success")
                    : i == m.stepsDone   ? QStringLiteral("in_progress/")
                                         : QStringLiteral("queued/"));
        }
        EXPECT_EQ(faces, expected);
    }
}

TEST_F(DemoStartedRunsTest, ItsLogIsServedThroughTheStorageHostOnlyOnceTheJobHasFinished)
{
    ASSERT_EQ(start(workflow(QStringLiteral("Release")), {{QStringLiteral("ref"), QStringLiteral("main")}}), 204);
    const qint64 jobId = onlyJob(runs().first().id).id;
    const QString logs = QStringLiteral("/actions/jobs/%1/logs").arg(jobId);

    // The moments are while the job is queued, as it begins, and in its last second. A rerun of
    // the job is refused for as long as the log is.
    for (const int seconds : {0, 3, 17}) {
        now = began.addSecs(seconds);
        EXPECT_EQ(api("GET", logs).status, 404) << seconds;
        EXPECT_EQ(api("POST", QStringLiteral("/actions/jobs/%1/rerun").arg(jobId)).status, 404) << seconds;
    }

    // The first moment at which the job counts as completed: 3 seconds queued and 15 running.
    now = began.addSecs(18);
    const Reply redirect = api("GET", logs);
    ASSERT_EQ(redirect.status, 302);
    // Another port means another listener, so the log really is fetched from somewhere other than
    // the API server.
    EXPECT_NE(redirect.location.port(), int(server.port()));
    // The same address answers 400 with the token and 200 without it, so a client has to drop its
    // Authorization header when it follows the redirect.
    EXPECT_EQ(send("GET", redirect.location, {}, true).status, 400);
    const Reply log = send("GET", redirect.location, {}, false);
    ASSERT_EQ(log.status, 200);
    // Written as the demo's other logs are: stamped lines, the job's command in
    // a group, its stages passed and no error.
    const QString text = QString::fromUtf8(log.body);
    // The first stamp is the job's start, 3 seconds after the run was made. Cutting the final Z
    // leaves 2026-12-17T21:00:03, which also matches a stamp that goes on with fractions of a
    // second.
    EXPECT_TRUE(text.startsWith(iso(began.addSecs(3)).chopped(1)));
    // The text "12 steps passed" is part of the log's own output and is unrelated to the five
    // steps the job lists.
    for (const char* part : {"##[group]Run npm run release", "##[endgroup]", "12 steps passed", "Post job cleanup."})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;
    EXPECT_FALSE(text.contains(QStringLiteral("##[error]")));
    EXPECT_EQ(api("POST", QStringLiteral("/actions/jobs/%1/rerun").arg(jobId)).status, 201);
}

TEST_F(DemoStartedRunsTest, EachStartMakesItsOwnRunNewestFirstEachOnItsOwnClock)
{
    const GHWorkflow release = workflow(QStringLiteral("Release"));
    ASSERT_EQ(start(release, {{QStringLiteral("ref"), QStringLiteral("main")}}), 204);
    now = began.addSecs(10);
    // A full reference names the branch as a plain name does.
    ASSERT_EQ(start(release, {{QStringLiteral("ref"), QStringLiteral("refs/heads/fix-stage-limits")}}), 204);

    // The first run is now 20 seconds old, past the 18 it needs, while the second is 10 seconds
    // old and still running. A single clock shared by both runs could not give these two states.
    now = began.addSecs(20);
    const QList<GHWorkflowRun> listed = runs();
    const GHWorkflowRun second = listed.at(0);
    const GHWorkflowRun first = listed.at(1);
    EXPECT_EQ(second.id, first.id + 1);
    EXPECT_EQ(second.runNumber, first.runNumber + 1);
    EXPECT_EQ(second.headBranch, QStringLiteral("fix-stage-limits"));
    EXPECT_EQ(second.createdAt, iso(began.addSecs(10)));
    EXPECT_EQ(second.status, QStringLiteral("in_progress"));
    EXPECT_EQ(first.status, QStringLiteral("completed"));
    EXPECT_NE(onlyJob(first.id).id, onlyJob(second.id).id);

    // GitHub's narrowing holds for them too.
    const QList<GHWorkflowRun> onBranch = runs(QStringLiteral("/actions/runs?branch=fix-stage-limits"));
    // Looks for the run anywhere in the list, since the sample may have runs of its own on this
    // branch. Full equality shows that narrowing the list does not alter the entry.
    EXPECT_TRUE(
        std::any_of(onBranch.cbegin(), onBranch.cend(), [&second](const GHWorkflowRun& r) { return r == second; }));
    EXPECT_TRUE(std::none_of(
        onBranch.cbegin(), onBranch.cend(), [&first](const GHWorkflowRun& r) { return r.id == first.id; }));
    const QList<GHWorkflowRun> passed = runs(QStringLiteral("/actions/runs?status=success"));
    // The second run has not passed yet, so the first is the newest success. `value(0)` turns an
    // empty list into a failed comparison.
    EXPECT_EQ(passed.value(0), first);
}

TEST_F(DemoStartedRunsTest, AStartGitHubWouldRefuseMakesNoRun)
{
    // Each body is one the server must answer with 422; the last two differ in that the ref is
    // absent in one and present but empty in the other.
    const struct {
        const char* workflow;
        QJsonObject body;
    } cases[] = {
        {"CI", {{QStringLiteral("ref"), QStringLiteral("main")}}}, // not started by hand
        {"Docs", {{QStringLiteral("ref"), QStringLiteral("main")}}}, // disabled
        {"Release", {}},
        {"Release", {{QStringLiteral("ref"), QStringLiteral("")}}},
    };
    const QList<GHWorkflowRun> before = runs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.workflow);
        EXPECT_EQ(start(workflow(QString::fromLatin1(c.workflow)), c.body), 422);
    }
    // The whole list is compared, so a refused start may neither add a run nor change an existing
    // one.
    EXPECT_EQ(runs(), before);
}

TEST_F(DemoStartedRunsTest, EveryIdKeptForStartsIsServedAndAStartPastThemIsRefused)
{
    const GHWorkflow release = workflow(QStringLiteral("Release"));
    int taken = 0;
    // Starts runs until one is refused, with `taken` counting those that were accepted. The limit
    // of 1000 ends the test if no refusal ever comes.
    while (start(release, {{QStringLiteral("ref"), QStringLiteral("main")}}) == 204)
        ASSERT_LT(++taken, 1000);
    ASSERT_GT(taken, 0);
    // Asks for a large page because the count below needs the started runs and the sample's queued
    // one together in a single answer.
    const QList<GHWorkflowRun> listed = runs(QStringLiteral("/actions/runs?per_page=100"));
    // The last start took the last id whose routes are there.
    EXPECT_EQ(read<GHWorkflowRun>(QStringLiteral("/actions/runs/%1").arg(listed.first().id)), listed.first());
    EXPECT_EQ(onlyJob(listed.first().id).status, QStringLiteral("queued"));
    EXPECT_EQ(api("GET", QStringLiteral("/actions/runs/%1").arg(listed.first().id + 1)).status, 404);
    // `now` never moves in this test, so the started runs are still queued when they are counted.
    EXPECT_EQ(std::count_if(listed.cbegin(), listed.cend(),
                  [](const GHWorkflowRun& r) { return r.status == QStringLiteral("queued"); }),
        taken + 1); // and the sample's own queued run
}

} // namespace demo_started_runs_integration_test
} // namespace
