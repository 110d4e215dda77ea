/*
 * Drives a real RunDetailView in a window against canned GitHub replies and checks what a user
 * would see, click or hear. A test first puts its replies in place with serve, then calls show,
 * which builds the page and waits for its first load; clicks and clock steps after that lead to
 * further requests. The fixture holds the clock, the session and the services that the page works
 * on, so a test can read toasts from overlays and loaded data from view->detail(). Answers come
 * through the event loop, so later changes are awaited with waitUntil or finish before widgets are
 * checked.
 */
#include "ui/workflows/run_detail_view.h"

#include "attention/attention.h"
#include "github/github.h"
#include "github/json_codec.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "ui/kit/icon_action.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/row_box.h"
#include "ui/kit/styled_button.h"
#include "ui/workflows/job_log.h"
#include "ui/workflows/job_log_box.h"
#include "ui/workflows/step_row.h"
#include "workflows/log_loader.h"
#include "workflows/run_detail.h"

#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/task_wait.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace run_detail_view_ui_test {

// The run's id is 81 and its number 214: request paths carry the id, while the cancel toast names
// the number. The conclusion stays null unless one is given, which suits a run that is still
// going.
QJsonObject runJson(const char* status, const QJsonValue& conclusion = QJsonValue::Null)
{
    return {{"id", 81}, {"workflow_id", 3}, {"status", status}, {"conclusion", conclusion}, {"run_number", 214},
        {"head_branch", "main"}, {"event", "push"}, {"created_at", "2026-01-01T11:40:00Z"},
        {"run_started_at", "2026-01-01T11:40:00Z"}, {"updated_at", "2026-01-01T11:46:12Z"},
        {"html_url", "https://github.com/octo/page/actions/runs/81"}, {"name", "CI"},
        {"display_title", "<b>Parse</b> the config once"}, {"actor", QJsonObject{{"login", "mona"}}}};
}

// A step that has ended. The two times matter because the row's duration comes from their
// difference.
QJsonObject step(int number, const char* name, const char* conclusion, const char* start, const char* end)
{
    return {{"number", number}, {"name", name}, {"status", "completed"}, {"conclusion", conclusion},
        {"started_at", start}, {"completed_at", end}};
}

// The job that went well, so it is the one expected to arrive folded. Its Build step runs from
// 11:40:09 to 11:43:08, which the page must show as 2m 59s.
QJsonObject buildJob()
{
    return {{"id", 501}, {"name", "build (ubuntu)"}, {"status", "completed"}, {"conclusion", "success"},
        {"started_at", "2026-01-01T11:40:05Z"}, {"completed_at", "2026-01-01T11:43:10Z"},
        {"steps",
            QJsonArray{step(1, "Set up job", "success", "2026-01-01T11:40:05Z", "2026-01-01T11:40:09Z"),
                step(2, "Build", "success", "2026-01-01T11:40:09Z", "2026-01-01T11:43:08Z")}}};
}

// The failed job, expected to arrive unfolded. The end time is a parameter so that a second reply
// can differ from the first in that one value, which lets a test tell that a reload really brought
// the newer job.
QJsonObject testJob(const char* completedAt = "2026-01-01T11:46:10Z")
{
    return {{"id", 502}, {"name", "test (ubuntu)"}, {"status", "completed"}, {"conclusion", "failure"},
        {"started_at", "2026-01-01T11:43:12Z"}, {"completed_at", completedAt},
        {"html_url", "https://github.com/octo/page/actions/runs/81/job/502"},
        {"steps",
            QJsonArray{step(1, "Set up job", "success", "2026-01-01T11:43:12Z", "2026-01-01T11:43:15Z"),
                step(2, "Run tests", "failure", "2026-01-01T11:43:15Z", "2026-01-01T11:46:08Z"),
                step(3, "Upload coverage", "skipped", "2026-01-01T11:46:08Z", "2026-01-01T11:46:08Z")}}};
}

// The total equals the number of jobs listed, so the heading has no reason to say "of". A test
// that wants more jobs than are listed overwrites total_count.
QJsonObject jobsJson(const QJsonArray& jobs) { return {{"total_count", jobs.size()}, {"jobs", jobs}}; }

// One artifact that can be downloaded and one that has expired. There is no total_count here; a
// test adds it when the heading should count.
QJsonObject artifactsJson()
{
    return {{"artifacts",
        QJsonArray{QJsonObject{{"id", 61}, {"name", "test-results"}, {"size_in_bytes", 1834221}, {"expired", false}},
            QJsonObject{{"id", 62}, {"name", "coverage-html"}, {"size_in_bytes", 48211}, {"expired", true}}}}};
}

// A job log in the form GitHub sends it: a timestamp before each line, CRLF line ends, and ##[...]
// markers for a group and an error.
const QByteArray failingLog = "2026-01-01T11:43:15.0000000Z ##[group]Run ctest --output-on-failure\r\n"
                              "2026-01-01T11:43:15.0000000Z ctest --output-on-failure\r\n"
                              "2026-01-01T11:43:15.0000000Z ##[endgroup]\r\n"
                              "2026-01-01T11:46:01.0000000Z 97% tests passed, 1 tests failed out of 38\r\n"
                              "2026-01-01T11:46:01.0000000Z The following tests FAILED:\r\n"
                              "2026-01-01T11:46:01.0000000Z \t 17 - ConfigParse.ReadsOnce (Failed)\r\n"
                              "2026-01-01T11:46:08.0000000Z ##[error]Process completed with exit code 8.\r\n";

// The run page in a window, on the services of a signed-in application.
class RunDetailPage : public testing::Test {
protected:
    void SetUp() override
    {
        apiStandIn().clearRequests();
        session.setGh(GitHub(QStringLiteral("ghp_page")));
        // The clock moves before the page exists, so this step cannot set off a wait of the page's
        // own.
        clock.advance(6 * 60 * 1000);
        // The insets of the repository page that hosts the run page.
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(24, 12, 24, 24);
        window.resize(720, 900);
    }

    QString runPath() const { return QStringLiteral("/repos/%1/actions/runs/81").arg(fullName); }

    // Sets the three replies that a load of the page asks for. The run and the jobs take lists,
    // whose replies go to successive loads; a later call puts new replies in place of the old.
    // Call it before show or before the reload that should see it, since a request gets what is in
    // place when it arrives.
    void serve(const QList<StandInReply>& run, const QList<StandInReply>& jobs,
        const StandInReply& artifacts = StandIn::json(200, artifactsJson()))
    {
        apiStandIn().route("GET", runPath(), run);
        apiStandIn().route("GET", runPath() + QStringLiteral("/jobs"), jobs);
        apiStandIn().route("GET", runPath() + QStringLiteral("/artifacts"), artifacts);
    }

    // Builds the page from a run with the given status, by default one still in progress, and
    // returns after the first load. What the page shows then comes from the served reply, which
    // may already say completed. A load that does not end is reported with EXPECT, as GoogleTest's
    // ASSERT macros cannot be used in a function that returns a value.
    RunDetailView& show(const char* status = "in_progress")
    {
        GHRepo repo{.fullName = fullName, .htmlUrl = QStringLiteral("https://github.com/") + fullName};
        repo.permissions = GHRepo::Permissions{.push = true};
        const GHWorkflowRun run = decodeJsonValue<GHWorkflowRun>(runJson(status));
        // The window owns the view as its parent. The two crumbs do nothing when followed.
        view = new RunDetailView(services, repo, run,
            {CrumbStep{QStringLiteral("Actions"), [] {}}, CrumbStep{QStringLiteral("CI"), [] {}}}, &window);
        window.layout()->addWidget(view);
        view->show();
        window.show();
        // The artifacts come last in a load, and loaded with them.
        EXPECT_TRUE(waitUntil([&] { return view->detail().loaded(); }));
        QApplication::processEvents();
        return *view;
    }

    // Null when the page has no such job. steps goes through this pointer unchecked, so it may be
    // asked only for a job that is on the page.
    QWidget* section(qint64 job) const { return view->findChild<QWidget*>(QStringLiteral("job-%1").arg(job)); }
    QWidget* steps(qint64 job) const { return section(job)->findChild<QWidget*>(QStringLiteral("jobSteps")); }
    template <class T>
    T* inside(const QString& parent, const char* name) const
    {
        // Looks for a named widget within one named part of the page, as the same button name
        // recurs in several rows. Null means that either the part or the widget is absent, so a
        // test can compare with nullptr to see that a button is gone.
        QWidget* holder = view->findChild<QWidget*>(parent);
        return holder ? holder->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    QStringList offered() const
    {
        // Collects the visible icon actions in the order of the object tree, so comparisons depend
        // on order too. isVisibleTo asks whether an action would show along with the page, whether
        // or not the window itself is on screen.
        QStringList names;
        for (const IconAction* action : view->findChildren<IconAction*>())
            if (action->isVisibleTo(view))
                names.append(action->objectName());
        return names;
    }
    void click(QWidget* target)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The visibility
        // check matters because a mouse event sent straight to a hidden widget proves nothing
        // about what a user can reach.
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->isVisible());
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(target->width() / 2, target->height() / 2));
        QApplication::processEvents();
    }

    // The repository is named after the running test, so routes set by one test do not answer
    // another. GoogleTest builds the fixture while the test is current, which is why its name can
    // be read here.
    QString fullName = QStringLiteral("octo/page-")
        + QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
    ManualClock clock;
    Session session{clock, {}, {}, nullptr};
    Overlays overlays{clock};
    Repositories repositories{session, clock};
    Attention attention{session, repositories, overlays, clock};
    ActionsServices services{session, overlays, attention, clock};
    // Declared after the services, so it is destroyed before them and takes the view with it: the
    // page does not outlive what it works on.
    QWidget window;
    RunDetailView* view = nullptr;
};

TEST_F(RunDetailPage, JobsUnfoldToTheirStepsAndTheLogOpensOnRequest)
{
    // The first jobs reply serves show, the second serves the reload near the end of the test.
    serve({StandIn::json(200, runJson("completed", "failure"))},
        {StandIn::json(200, jobsJson({buildJob(), testJob()})),
            StandIn::json(200, jobsJson({buildJob(), testJob("2026-01-01T11:46:11Z")}))});
    apiStandIn().route(
        "GET", QStringLiteral("/repos/%1/actions/jobs/502/logs").arg(fullName), StandInReply{200, {}, failingLog});
    show();

    // The failed job arrived unfolded, the other folded.
    EXPECT_TRUE(steps(502)->isVisible());
    EXPECT_FALSE(steps(501)->isVisible());
    EXPECT_EQ(steps(502)->findChildren<StepRow*>().size(), 3);

    // The row is a switch: this click unfolds the job, and the same click further down folds it
    // again.
    click(section(501)->findChild<QWidget*>(QStringLiteral("jobRow")));
    EXPECT_TRUE(steps(501)->isVisible());
    QList<StepRow*> buildSteps = steps(501)->findChildren<StepRow*>();
    ASSERT_EQ(buildSteps.size(), 2);
    EXPECT_EQ(buildSteps[1]->face().name, QStringLiteral("Build"));
    EXPECT_EQ(buildSteps[1]->face().time, QStringLiteral("2m 59s"));
    // A reader hears the job as an open row and its steps as a list's rows.
    QAccessibleInterface* jobRow =
        QAccessible::queryAccessibleInterface(section(501)->findChild<QWidget*>(QStringLiteral("jobRow")));
    // The interface is kept and its state read again after the job is folded, so the expanded flag
    // has to follow the row.
    EXPECT_EQ(jobRow->role(), QAccessible::ListItem);
    EXPECT_TRUE(jobRow->state().expanded);
    QAccessibleInterface* buildStep = QAccessible::queryAccessibleInterface(buildSteps[1]);
    EXPECT_EQ(buildStep->role(), QAccessible::ListItem);
    EXPECT_EQ(buildStep->parent()->role(), QAccessible::List);
    // The name opens with the step's number and title and closes with its time; the words between
    // are left open.
    EXPECT_TRUE(buildStep->text(QAccessible::Name).startsWith(QStringLiteral("2 Build, ")))
        << buildStep->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(buildStep->text(QAccessible::Name).endsWith(QStringLiteral(", 2m 59s")));
    click(section(501)->findChild<QWidget*>(QStringLiteral("jobRow")));
    EXPECT_FALSE(steps(501)->isVisible());
    EXPECT_FALSE(jobRow->state().expanded);

    // The log sits among the failed job's steps but has no lines box until its button is clicked
    // and the lines have arrived.
    JobLog* log = steps(502)->findChild<JobLog*>();
    ASSERT_NE(log, nullptr);
    click(log->findChild<StyledButton*>(QStringLiteral("showLog")));
    ASSERT_TRUE(waitUntil([&] { return log->loader().lines().has_value(); }));
    QApplication::processEvents();
    EXPECT_NE(log->findChild<JobLogBox*>(), nullptr);

    // A reload hands the newer job to the same log, which keeps its lines.
    finish(view->detail().load());
    // The load has ended, but widgets that update on queued events need a turn before they are
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(view->detail().jobs()[1].completedAt, QStringLiteral("2026-01-01T11:46:11Z"));
    // The very same object is expected, not just an equal one. A log built anew on reload would
    // lose the lines the user had opened.
    EXPECT_EQ(steps(502)->findChild<JobLog*>(), log);
    EXPECT_NE(log->findChild<JobLogBox*>(), nullptr);

    saveSnapshot(window, QStringLiteral("actions"), QStringLiteral("run-page"));
}

TEST_F(RunDetailPage, TheHeaderOffersWhatTheRunAllowsAndActsOnIt)
{
    // The job has no steps, times or conclusion, as fits one that is still running.
    serve({StandIn::json(200, runJson("in_progress"))},
        {StandIn::json(200, jobsJson({QJsonObject{{"id", 700}, {"name", "deploy"}, {"status", "in_progress"}}}))});
    show();
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("Cancel run"), QStringLiteral("Open on GitHub")}));
    // The button exists from the start but stays hidden while the job runs, so visibility is
    // checked here and not presence.
    EXPECT_FALSE(inside<StyledButton>(QStringLiteral("job-700"), "rerunJob")->isVisibleTo(view));

    // The route has to stand before the click, which sends the request.
    apiStandIn().route(
        "POST", QStringLiteral("/repos/%1/actions/runs/81/cancel").arg(fullName), StandIn::statusOnly(202, "{}"));
    IconAction* cancel = view->findChild<IconAction*>(QStringLiteral("Cancel run"));
    click(cancel);
    ASSERT_TRUE(waitUntil([&] { return overlays.toast() == QStringLiteral("Cancelling run #214"); }));

    // After the action's wait the run has ended: the header and the job follow.
    serve({StandIn::json(200, runJson("completed", "cancelled"))},
        {StandIn::json(200,
            jobsJson({QJsonObject{
                {"id", 700}, {"name", "deploy"}, {"status", "completed"}, {"conclusion", "cancelled"}}}))});
    // The new replies are already in place when the clock moves, because this step ends the wait
    // after the action and starts the reload. Using the page's own constant keeps the test right
    // if the wait changes.
    clock.advance(RunDetail::actionSettleMs);
    ASSERT_TRUE(waitUntil([&] { return view->detail().run().status == QStringLiteral("completed"); }));
    ASSERT_TRUE(waitUntil([&] { return view->detail().jobs()[0].status == QStringLiteral("completed"); }));
    const QStringList ended{QStringLiteral("Re-run all jobs"), QStringLiteral("Open on GitHub")};
    EXPECT_TRUE(waitUntil([&] { return offered() == ended; })) << offered().join(u',').toStdString();
    // The job's row follows the jobs' own change, which may come a turn after the run's.
    EXPECT_TRUE(
        waitUntil([&] { return inside<StyledButton>(QStringLiteral("job-700"), "rerunJob")->isVisibleTo(view); }));

    // Re-running a single job goes to the job's path, with id 700, and the toast names the job,
    // whereas cancelling went through the run.
    apiStandIn().route(
        "POST", QStringLiteral("/repos/%1/actions/jobs/700/rerun").arg(fullName), StandIn::statusOnly(201));
    click(inside<StyledButton>(QStringLiteral("job-700"), "rerunJob"));
    ASSERT_TRUE(waitUntil([&] { return overlays.toast() == QStringLiteral("Re-running deploy"); }));
}

TEST_F(RunDetailPage, AnEmptyJobsListHasItsNoteAndAFailedOneGitHubsReason)
{
    // An empty note or problem in the table means that its label must be hidden.
    const struct {
        const char* name;
        StandInReply jobs;
        QString note;
        QString problem;
    } cases[] = {
        {"no jobs", StandIn::json(200, jobsJson({})),
            QStringLiteral("No jobs ran: GitHub stopped this run before any started. Open it on GitHub to see why."),
            QString()},
        {"refused", StandIn::errorReply(403, QStringLiteral("Resource not accessible by integration")), QString(),
            QStringLiteral("Couldn't load the jobs: GitHub: Resource not accessible by integration (403)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serve({StandIn::json(200, runJson("completed", "startup_failure"))}, {c.jobs});
        // Null on the first round, where delete does nothing. On the second it removes the earlier
        // page, which also leaves the window's layout, so that show adds the new page alone.
        delete view;
        show();
        KitLabel* note = view->findChild<KitLabel*>(QStringLiteral("runNote"));
        KitLabel* problem = view->findChild<KitLabel*>(QStringLiteral("runProblem"));
        // A hidden label counts as empty text, so one comparison checks both its visibility and
        // its words.
        EXPECT_EQ(note->isVisible() ? note->text() : QString(), c.note);
        EXPECT_EQ(problem->isVisible() ? problem->text() : QString(), c.problem);
        // Both cases are served the default reply with two artifacts, and still the artifacts box
        // has to stay hidden.
        EXPECT_FALSE(view->findChild<RowBox*>(QStringLiteral("runArtifacts"))->isVisible());
        EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("runLoading"))->isVisible());
    }
}

TEST_F(RunDetailPage, TheBoxHeadersSayWhenGitHubHasMoreThanThePageShows)
{
    QJsonObject jobs = jobsJson({buildJob(), testJob()});
    QJsonObject artifacts = artifactsJson();
    // Two artifacts listed out of 140 give "2 of 140". The jobs' total is 2 for two jobs, so their
    // heading stays plain.
    artifacts.insert(QStringLiteral("total_count"), 140);
    serve({StandIn::json(200, runJson("completed", "failure"))}, {StandIn::json(200, jobs)},
        StandIn::json(200, artifacts));
    show();
    EXPECT_EQ(view->findChild<KitLabel*>(QStringLiteral("runJobsHeading"))->text(), QStringLiteral("jobs"));
    EXPECT_EQ(view->findChild<KitLabel*>(QStringLiteral("runArtifactsHeading"))->text(),
        QStringLiteral("artifacts · 2 of 140"));
    saveSnapshot(window, QStringLiteral("actions"), QStringLiteral("run-page-counted"));

    // Now the other way round on the same page: the jobs' total of 2 becomes 260 and the artifacts
    // lose theirs. One heading must gain its count and the other must drop it.
    jobs.insert(QStringLiteral("total_count"), 260);
    serve({StandIn::json(200, runJson("completed", "failure"))}, {StandIn::json(200, jobs)},
        StandIn::json(200, artifactsJson()));
    finish(view->detail().load());
    QApplication::processEvents();
    EXPECT_EQ(view->findChild<KitLabel*>(QStringLiteral("runJobsHeading"))->text(), QStringLiteral("jobs · 2 of 260"));
    EXPECT_EQ(view->findChild<KitLabel*>(QStringLiteral("runArtifactsHeading"))->text(), QStringLiteral("artifacts"));
}

TEST_F(RunDetailPage, ADownloadShowsASpinnerUntilItEnds)
{
    serve({StandIn::json(200, runJson("completed", "failure"))}, {StandIn::json(200, jobsJson({buildJob()}))});
    // Holds back the reply so that the state during the download can be checked; an immediate
    // answer could end it before the checks run.
    StandInGate gate;
    apiStandIn()
        .route("GET", QStringLiteral("/repos/%1/actions/artifacts/61/zip").arg(fullName), StandIn::statusOnly(500))
        .holdUntil(gate);
    show();
    // The expired artifact has no download button at all, not a hidden one.
    EXPECT_EQ(inside<StyledButton>(QStringLiteral("artifact-62"), "downloadArtifact"), nullptr);

    click(inside<StyledButton>(QStringLiteral("artifact-61"), "downloadArtifact"));
    QApplication::processEvents();
    // Looked up afresh each time, since the spinner takes the button's place and a pointer kept
    // from before might no longer be valid.
    EXPECT_EQ(inside<StyledButton>(QStringLiteral("artifact-61"), "downloadArtifact"), nullptr);
    EXPECT_NE(inside<QWidget>(QStringLiteral("artifact-61"), "artifactSpinner"), nullptr);

    gate.open();
    // The reply is a 500, so the download ends in failure. The button has to come back all the
    // same, letting the user try again, and the toast names the artifact and the status.
    ASSERT_TRUE(waitUntil([&] { return view->detail().downloading().isEmpty(); }));
    QApplication::processEvents();
    EXPECT_NE(inside<StyledButton>(QStringLiteral("artifact-61"), "downloadArtifact"), nullptr);
    EXPECT_EQ(overlays.toast(), QStringLiteral("Couldn't download test-results: GitHub: internal server error (500)"));
}

}
}
