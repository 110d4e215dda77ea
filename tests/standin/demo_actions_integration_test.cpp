/*
 * Reads workflows, runs, jobs, logs, artifacts and check annotations from the demo server through
 * the GitHub client, and checks that the records agree with each other. The fixture holds that
 * client with the demo's token, and finish() hands a test the result of a pending call. Where the
 * client hides a step, such as the redirect to the log storage, fetch() makes the plain request by
 * hand. Ids lead from one record to the next: a repository gives its runs, a run its jobs, a job
 * its log.
 */
#include "demo_program.h"

#include "github/gh_artifact.h"
#include "github/gh_check_runs.h"
#include "github/gh_content.h"
#include "github/gh_pull.h"
#include "github/gh_repo.h"
#include "github/gh_run_job.h"
#include "github/gh_workflow.h"
#include "github/gh_workflow_run.h"
#include "github/github.h"
#include "github/github_error.h"
#include "pulls/page/commit_checks.h"
#include "standin/demo_sample.h"
#include "support/wait.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_actions_integration_test {

// The demo serves GitHub Actions for every repository in the records the
// client reads, and its logs and artifacts the way GitHub hands them out.
class DemoActionsTest : public ::testing::Test {
protected:
    // Called for its effect; the result is dropped. It runs after the members below are built but
    // before the test's body, so ahead of the test's first request.
    DemoActionsTest() { demoApiRoot(); }

    QList<GHWorkflowRun> runsOf(
        const QString& repo, const QString& path = QStringLiteral("/actions/runs"), const GitHub::Query& query = {})
    {
        // The path can be swapped for that of a single workflow's runs, and the query narrows the
        // list.
        return finish(gh.get<GHWorkflowRuns>(QStringLiteral("repos/") + repo + path, query)).workflowRuns;
    }

    // The first job of the repository's runs with that conclusion.
    GHRunJob jobWith(const QString& repo, const QString& conclusion)
    {
        // Asks for the jobs of one run after another and stops at the first match. With no match
        // the test is marked failed but goes on, with an empty job as the result.
        for (const GHWorkflowRun& run : runsOf(repo)) {
            const QString jobs = QStringLiteral("repos/%1/actions/runs/%2/jobs").arg(repo).arg(run.id);
            for (const GHRunJob& job : finish(gh.get<GHRunJobs>(jobs)).jobs) {
                if (job.conclusion == conclusion)
                    return job;
            }
        }
        ADD_FAILURE() << "no job with conclusion " << conclusion.toStdString();
        return {};
    }

    GitHub gh{demoGhToken()};
    const QString tidewater = QStringLiteral("juniper-hale/tidewater");
};

// A plain request, redirects not followed, with or without the token.
std::pair<int, QUrl> fetch(const QUrl& url, bool withToken)
{
    // A manager of its own, so no client code adds the token or follows the redirect. It must
    // outlive the reply, which is deleted by hand below.
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    // Left to follow redirects, the manager would report the last answer and not the 302 with its
    // address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (withToken)
        request.setRawHeader("Authorization", "Bearer " + demoGhToken().toUtf8());
    QNetworkReply* reply = nam.get(request);
    EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
    // Reads as 0 when no HTTP answer came, so a failed connection matches none of the expected
    // codes.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl location = reply->header(QNetworkRequest::LocationHeader).toUrl();
    delete reply;
    return {status, location};
}

// Walks from the repositories down to the steps of their jobs. A workflow, run or job fetched by
// its id must equal the one from the list, so the server's two answers can't drift apart.
TEST_F(DemoActionsTest, EveryRepositoryHasWorkflowsWithTheirFilesAndRunsOfEveryStateWithJobsStepsAndArtifacts)
{
    const QList<GHRepo> repos = finish(gh.getAllPages<GHRepo>(QStringLiteral("user/repos"), {}, 20));
    ASSERT_EQ(repos.size(), 5);
    for (const GHRepo& repo : repos) {
        SCOPED_TRACE(repo.fullName.toStdString());
        // The empty repository has no workflows.
        if (repo.fullName == QStringLiteral("juniper-hale/driftwood"))
            continue;
        const QString base = QStringLiteral("repos/") + repo.fullName;

        const QList<GHWorkflow> workflows =
            finish(gh.get<GHWorkflows>(base + QStringLiteral("/actions/workflows"))).workflows;
        ASSERT_EQ(workflows.size(), 3);
        EXPECT_EQ(std::count_if(workflows.cbegin(), workflows.cend(),
                      [](const GHWorkflow& w) { return w.state == QStringLiteral("active"); }),
            2);
        // Every workflow's file is there; the release one is started by hand
        // with inputs of every type.
        for (const GHWorkflow& workflow : workflows) {
            // The raw media type returns the file's text itself; GitHub's contents address
            // otherwise answers with JSON around an encoded copy.
            const QString file =
                finish(gh.text(base + QStringLiteral("/contents/") + workflow.path, "application/vnd.github.raw"));
            EXPECT_TRUE(file.contains(QStringLiteral("name: ") + workflow.name)) << workflow.path.toStdString();
            EXPECT_EQ(
                finish(gh.get<GHWorkflow>(base + QStringLiteral("/actions/workflows/%1").arg(workflow.id))), workflow);
        }
        EXPECT_EQ(finish(gh.get<QList<GHContent>>(base + QStringLiteral("/contents/.github/workflows"))).size(), 3);
        const QString release = finish(
            gh.text(base + QStringLiteral("/contents/.github/workflows/release.yml"), "application/vnd.github.raw"));
        EXPECT_TRUE(release.contains(QStringLiteral("workflow_dispatch:\n    inputs:")));
        for (const char* type : {"string", "choice", "boolean", "environment", "number"})
            EXPECT_TRUE(release.contains(QStringLiteral("type: ") + QLatin1String(type))) << type;
        // Each project builds with its own tools: package scripts for the
        // JavaScript and TypeScript ones, a Makefile for the Go and Python ones.
        const bool npm = repo.language == QStringLiteral("JavaScript") || repo.language == QStringLiteral("TypeScript");
        const QString ci =
            finish(gh.text(base + QStringLiteral("/contents/.github/workflows/ci.yml"), "application/vnd.github.raw"));
        EXPECT_TRUE(ci.contains(npm ? QStringLiteral("run: npm test\n") : QStringLiteral("run: make test\n")))
            << ci.toStdString();
        EXPECT_TRUE(
            release.contains(npm ? QStringLiteral("run: npm run release\n") : QStringLiteral("run: make release\n")));
        // Counts for npm projects alone: with npm false the whole condition is false and the check
        // passes.
        EXPECT_FALSE(npm && (ci + release).contains(QStringLiteral("make ")));

        const QList<GHWorkflowRun> runs = runsOf(repo.fullName);
        QSet<QString> states;
        for (const GHWorkflowRun& run : runs) {
            SCOPED_TRACE(run.id);
            // Status and conclusion make one word, with nothing after the slash while a run has no
            // conclusion: queued/ or completed/failure.
            states.insert(run.status.value_or(QString()) + u'/' + run.conclusion.value_or(QString()));
            EXPECT_EQ(finish(gh.get<GHWorkflowRun>(base + QStringLiteral("/actions/runs/%1").arg(run.id))), run);
            EXPECT_TRUE(run.actor && run.displayTitle && run.headBranch);

            const QList<GHRunJob> jobs =
                finish(gh.get<GHRunJobs>(base + QStringLiteral("/actions/runs/%1/jobs").arg(run.id))).jobs;
            ASSERT_FALSE(jobs.isEmpty());
            for (const GHRunJob& job : jobs) {
                ASSERT_TRUE(job.steps.has_value());
                // Compared as two truths: a queued job has no steps yet, and a job in another
                // state must have some.
                EXPECT_EQ(job.steps->isEmpty(), job.status == QStringLiteral("queued"));
                EXPECT_EQ(finish(gh.get<GHRunJob>(base + QStringLiteral("/actions/jobs/%1").arg(job.id))), job);
                // The step that broke carries the job's conclusion.
                if (job.conclusion == QStringLiteral("failure") || job.conclusion == QStringLiteral("cancelled")) {
                    EXPECT_TRUE(std::any_of(job.steps->cbegin(), job.steps->cend(),
                        [&job](const GHRunJob::Step& s) { return s.conclusion == job.conclusion; }));
                }
            }
            // The list isn't looked at here; the download test below checks the artifacts of one
            // repository.
            finish(gh.get<GHArtifacts>(base + QStringLiteral("/actions/runs/%1/artifacts").arg(run.id)));
        }
        // Equal sets, so a missing state fails as much as an unexpected one.
        EXPECT_EQ(states,
            (QSet<QString>{QStringLiteral("queued/"), QStringLiteral("in_progress/"),
                QStringLiteral("completed/success"), QStringLiteral("completed/failure"),
                QStringLiteral("completed/cancelled")}));

        // A workflow's own runs, and the list narrowed as GitHub narrows it.
        const QList<GHWorkflowRun> ofRelease =
            runsOf(repo.fullName, QStringLiteral("/actions/workflows/release.yml/runs"));
        // Asserted before all_of, which would also hold for an empty list. The check takes
        // workflows[1] for release.yml, so it relies on the order of the workflows too.
        ASSERT_EQ(ofRelease.size(), 2);
        EXPECT_TRUE(std::all_of(ofRelease.cbegin(), ofRelease.cend(),
            [&](const GHWorkflowRun& r) { return r.workflowId == workflows[1].id; }));
        // GitHub's status filter takes conclusions as well, so failure picks the one run that
        // ended that way.
        EXPECT_EQ(runsOf(repo.fullName, QStringLiteral("/actions/runs"),
                      {{QStringLiteral("status"), QStringLiteral("failure")}})
                      .size(),
            1);
    }
}

TEST_F(DemoActionsTest, AFinishedJobsLogComesThroughTheStorageHostWithoutTheToken)
{
    const GHRunJob failed = jobWith(tidewater, QStringLiteral("failure"));
    const QString log = finish(gh.jobLog(tidewater, failed.id));
    const QStringList lines = log.split(u'\n', Qt::SkipEmptyParts);
    // A timestamp with seven decimals and Z, then a blank, as GitHub starts its log lines. Being
    // static, it can be used in the lambda without a capture.
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{7}Z "));
    EXPECT_TRUE(std::all_of(lines.cbegin(), lines.cend(), [](const QString& l) { return stamp.match(l).hasMatch(); }));
    // The escape code before the cross must survive the download, as it carries the colour.
    for (const char* part : {"##[group]Run npm test", "##[endgroup]", "\x1b[31m✖ test step 7",
             "##[error]Process completed with exit code 1.", "Post job cleanup."})
        EXPECT_TRUE(log.contains(QString::fromUtf8(part))) << part;
    // The clean-up still runs after the failed step, so its line comes after the error. The loop
    // above has checked that both are there; a missing one would give -1.
    EXPECT_LT(log.indexOf(QStringLiteral("##[error]")), log.indexOf(QStringLiteral("Post job cleanup.")));
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QString& l) { return l.size() > 300; }))
        << "a line long enough to wrap";

    // The API answers with a redirect to another host, which refuses the
    // token; so the log above came without it.
    const QUrl api =
        GitHub::apiRoot().resolved(QStringLiteral("repos/%1/actions/jobs/%2/logs").arg(tidewater).arg(failed.id));
    // With the token the API answers 302 and the address of the storage host, told apart by its
    // port. That host gives 400 to a request with the token and 200 to one without.
    const auto [status, location] = fetch(api, true);
    EXPECT_EQ(status, 302);
    EXPECT_NE(location.port(), GitHub::apiRoot().port());
    EXPECT_EQ(fetch(location, true).first, 400);
    EXPECT_EQ(fetch(location, false).first, 200);

    const QString passed = finish(gh.jobLog(tidewater, jobWith(tidewater, QStringLiteral("success")).id));
    EXPECT_FALSE(passed.contains(QStringLiteral("##[error]")));
    EXPECT_TRUE(finish(gh.jobLog(tidewater, jobWith(tidewater, QStringLiteral("cancelled")).id))
                    .contains(QStringLiteral("##[error]The operation was canceled.")));
}

TEST_F(DemoActionsTest, ArtifactsDownloadAsZipsAndAnExpiredOneIsRefused)
{
    QList<GHArtifact> artifacts;
    for (const GHWorkflowRun& run : runsOf(tidewater))
        artifacts +=
            finish(gh.get<GHArtifacts>(QStringLiteral("repos/%1/actions/runs/%2/artifacts").arg(tidewater).arg(run.id)))
                .artifacts;
    ASSERT_EQ(artifacts.size(), 5);
    for (const GHArtifact& artifact : artifacts) {
        SCOPED_TRACE(artifact.name.toStdString());
        // An expired artifact is still listed, but its download must fail with 410, Gone, as an
        // HTTP error and not as another kind.
        if (artifact.expired) {
            const GHArtifact& expired = artifact;
            const GitHubError error = failureOf<GitHubError>(gh.downloadArtifact(tidewater, expired.id));
            ASSERT_TRUE(error.as<GitHubError::Http>());
            EXPECT_EQ(error.as<GitHubError::Http>()->status, 410);
            continue;
        }
        // The download lands in a file and gives its path. The test reads it whole and then
        // removes it, so the checks below work on the bytes in memory.
        const QString path = finish(gh.downloadArtifact(tidewater, artifact.id));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray zip = file.readAll();
        file.remove();
        EXPECT_EQ(zip.size(), artifact.sizeInBytes);
        // These four bytes open a zip's first entry. File names stand uncompressed in a zip, so a
        // plain search finds summary.txt.
        EXPECT_TRUE(zip.startsWith("PK\x03\x04"));
        EXPECT_TRUE(zip.contains("summary.txt"));
        EXPECT_TRUE(zip.contains(artifact.name.toUtf8()));
    }
}

TEST_F(DemoActionsTest, APullRequestsFailedCheckHasItsFailedStepAnnotationsAndLog)
{
    // The sample is built here just to find a pull request whose checks failed; its repository and
    // number then go to the server. That works as long as both hold the same sample.
    const DemoSample sample = DemoSample::make();
    const auto pull = std::find_if(sample.conversations.cbegin(), sample.conversations.cend(),
        [](const DemoConversation& c) { return c.isPR && c.checks == QStringLiteral("failure"); });
    ASSERT_NE(pull, sample.conversations.cend());
    const GHPull record = finish(gh.get<GHPull>(QStringLiteral("repos/%1/pulls/%2").arg(pull->repo).arg(pull->number)));
    ASSERT_TRUE(record.head.sha);

    // What the pull request's page reads still reads.
    const QList<PRCheck> checks = finish(loadCommitChecks(gh, pull->repo, *record.head.sha));
    ASSERT_EQ(checks.size(), 3);
    const auto failed =
        std::find_if(checks.cbegin(), checks.cend(), [](const PRCheck& c) { return c.state == PRCheck::State::fail; });
    ASSERT_NE(failed, checks.cend());
    // The check's runID serves twice below: as the check run's id for the annotations and as the
    // job's id for the steps and the log.
    ASSERT_TRUE(failed->runID && failed->isActions);

    const QString base = QStringLiteral("repos/") + pull->repo;
    const QList<GHAnnotation> annotations =
        finish(gh.get<QList<GHAnnotation>>(base + QStringLiteral("/check-runs/%1/annotations").arg(*failed->runID)));
    QStringList levels;
    for (const GHAnnotation& a : annotations)
        levels << a.annotationLevel.value_or(QString());
    // The linter's finding at its line of the change, then the step's exit.
    ASSERT_EQ(levels, (QStringList{QStringLiteral("failure"), QStringLiteral("failure")}));
    EXPECT_EQ(annotations[0].startLine, 20);
    EXPECT_EQ(annotations[1].startLine, std::nullopt);

    const GHRunJob job = finish(gh.get<GHRunJob>(base + QStringLiteral("/actions/jobs/%1").arg(*failed->runID)));
    ASSERT_TRUE(job.steps);
    const auto step = std::find_if(job.steps->cbegin(), job.steps->cend(),
        [](const GHRunJob::Step& s) { return s.conclusion == QStringLiteral("failure"); });
    ASSERT_NE(step, job.steps->cend());
    // The failed step runs the command its log shows.
    EXPECT_EQ(step->name, QStringLiteral("Run make lint"));
    EXPECT_TRUE(finish(gh.jobLog(pull->repo, *failed->runID)).contains(QStringLiteral("##[group]Run make lint")));
    EXPECT_TRUE(finish(gh.jobLog(pull->repo, *failed->runID)).contains(QStringLiteral("##[error]")));

    // A passed check unfolds its steps and log, with nothing to annotate.
    const auto passed =
        std::find_if(checks.cbegin(), checks.cend(), [](const PRCheck& c) { return c.state == PRCheck::State::pass; });
    ASSERT_NE(passed, checks.cend());
    // An empty list, not an error, is the answer for a check without annotations.
    EXPECT_TRUE(
        finish(gh.get<QList<GHAnnotation>>(base + QStringLiteral("/check-runs/%1/annotations").arg(*passed->runID)))
            .isEmpty());
    EXPECT_FALSE(finish(gh.jobLog(pull->repo, *passed->runID)).contains(QStringLiteral("##[error]")));
}

} // namespace demo_actions_integration_test
} // namespace
