#include "support/app_shell_fixture.h"
#include "code/repo_detail.h"
#include "root/app_model.h"
#include "model/code_target.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "support/painted_rows.h"
#include "support/task_wait.h"
#include "support/ui_snapshot.h"
#include "ui/code/repo_page.h"
#include "ui/code/repos_screen.h"
#include "ui/kit/boxed_list.h"
#include "ui/kit/confirm_layer.h"
#include "ui/kit/glass_segments.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/row_box.h"
#include "ui/kit/screen_headers.h"
#include "ui/kit/styled_button.h"
#include "ui/workflows/job_log.h"
#include "ui/workflows/job_log_box.h"
#include "ui/workflows/repo_actions_view.h"
#include "ui/workflows/run_detail_view.h"
#include "ui/workflows/runs_list_view.h"
#include "ui/workflows/workflow_inputs_form.h"
#include "workflows/repo_actions.h"

#include <QAbstractButton>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVariantAnimation>

namespace {
// Its own names, apart from the files compiled with it.
namespace actions_app_ui_test {

// Prefix of the API paths that belong to the one repository in these tests.
const QString base = QStringLiteral("/repos/mona/app");

// The path must match a routed file: "ci.yml" becomes ".github/workflows/ci.yml", which is read
// from base + "/contents/.github/workflows/ci.yml".
QJsonObject workflowJson(qint64 id, const char* name, const char* file)
{
    return {{"id", id}, {"name", name}, {"path", QStringLiteral(".github/workflows/") + QLatin1String(file)},
        {"state", "active"}};
}

// The id doubles as the run number, so run 30 is also #30. The conclusion is a JSON value so that
// an unfinished run can pass null, and an attempt above 1 makes the run a re-run.
QJsonObject runJson(qint64 id, qint64 workflow, const char* status, const QJsonValue& conclusion, int attempt = 1)
{
    return {{"id", id}, {"workflow_id", workflow}, {"head_branch", "main"}, {"event", "push"}, {"run_number", id},
        {"status", status}, {"conclusion", conclusion}, {"created_at", "2026-01-01T10:00:00Z"},
        {"updated_at", "2026-01-01T11:00:00Z"}, {"run_started_at", "2026-01-01T11:50:00Z"}, {"run_attempt", attempt},
        {"html_url", QStringLiteral("https://github.com/mona/app/actions/runs/%1").arg(id)}};
}

// Wraps the text as the contents API does, in base64. That encoding is plain ASCII, so fromLatin1
// loses nothing.
StandInReply fileReply(const QByteArray& text)
{
    return StandIn::json(
        200, QJsonObject{{"sha", "abc"}, {"encoding", "base64"}, {"content", QString::fromLatin1(text.toBase64())}});
}

// The whole application; mona/app may be pushed to and has three workflows:
// CI (failed last, no manual start), Release (started by hand with inputs,
// running) and Docs (a plain manual start, passed on a second attempt).
class ActionsAppTest : public AppShellTest {
protected:
    // The routes are set before the test body runs, so a test can still replace one before start()
    // makes the first request.
    ActionsAppTest()
    {
        QJsonObject app = Records::repoJson(QStringLiteral("mona/app"), 1, QStringLiteral("2026-01-10T00:00:00Z"));
        // Push without admin: the buttons to start and re-run are expected for someone who can
        // only push.
        app.insert(QStringLiteral("permissions"), QJsonObject{{"admin", false}, {"push", true}});
        apiStandIn().route("GET", QStringLiteral("/user/repos"), StandIn::json(200, QJsonArray{app}));
        apiStandIn().route("GET", base + QStringLiteral("/contents"), StandIn::json(200, QJsonArray{}));
        apiStandIn().route(
            "GET", base + QStringLiteral("/readme"), StandIn::errorReply(404, QStringLiteral("Not Found")));
        apiStandIn().route("GET", base + QStringLiteral("/releases"), StandIn::json(200, QJsonArray{}));
        apiStandIn().route("GET", base + QStringLiteral("/actions/workflows"),
            StandIn::json(200,
                QJsonObject{{"workflows",
                    QJsonArray{workflowJson(1, "CI", "ci.yml"), workflowJson(2, "Release", "release.yml"),
                        workflowJson(3, "Docs", "docs.yml")}}}));
        // The second argument ties each run to its workflow: 30 to CI, 31 to Release, 32 to Docs.
        // Run 31 has no conclusion yet, which is what makes the tab follow it.
        apiStandIn().route("GET", base + QStringLiteral("/actions/runs"),
            StandIn::json(200,
                QJsonObject{{"workflow_runs",
                    QJsonArray{runJson(30, 1, "completed", "failure"), runJson(31, 2, "in_progress", QJsonValue::Null),
                        runJson(32, 3, "completed", "success", 2)}}}));
        // Only a push trigger, so CI's row must offer no "run" button.
        apiStandIn().route(
            "GET", base + QStringLiteral("/contents/.github/workflows/ci.yml"), fileReply("on: [push]\n"));
        // version is required and has no default, so the card cannot be confirmed until it is
        // filled in; notes may stay blank.
        apiStandIn().route("GET", base + QStringLiteral("/contents/.github/workflows/release.yml"),
            fileReply("on:\n  workflow_dispatch:\n    inputs:\n      version:\n        description: Tag to cut\n"
                      "        required: true\n      notes:\n        description: Release notes\n"));
        apiStandIn().route(
            "GET", base + QStringLiteral("/contents/.github/workflows/docs.yml"), fileReply("on: workflow_dispatch\n"));
        apiStandIn().route("POST", dispatchPath, StandInReply{204, {}, {}});
        apiStandIn().route("GET", base + QStringLiteral("/actions/runs/31"),
            StandIn::json(200, runJson(31, 2, "in_progress", QJsonValue::Null)));
    }

    // Initialised before the constructor's body runs, so the body can already use it in a route
    // although it is declared further down.
    const QString dispatchPath = base + QStringLiteral("/actions/workflows/2/dispatches");

    void start()
    {
        makeApp();
        startAndWaitFor(Kind::ready);
        // A fixed size decides how many rows fit in the window, which the test with 60 workflows
        // depends on.
        window().resize(1100, 720);
        activate();
        ASSERT_TRUE(waitUntil([&] { return app->model().repositories().repos().size() == 1; }));
    }

    // A missing widget fails the test here instead of crashing in the click. Afterwards pending
    // events and changes are worked off, so the caller can look at the result at once.
    void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QApplication::processEvents();
        settleChanges();
    }

    // This and the next two helpers search again on each call and give null while their part is
    // not there, so they can be polled and do not hold on to a widget that was replaced.
    ReposScreen* screen() { return window().findChild<ReposScreen*>(); }
    RepoPage* page() { return screen() ? screen()->page() : nullptr; }
    RepoActionsView* tab()
    {
        return page() && page()->content() ? page()->content()->findChild<RepoActionsView*>() : nullptr;
    }
    // The row of workflow `id` on the workflows page.
    BoxRow* row(qint64 id) { return tab()->findChild<BoxRow*>(QStringLiteral("workflow:%1").arg(id)); }
    // Null means either that the row is missing or that it has no such child. A check for an
    // absent button therefore needs another check that the row itself exists.
    template <class T>
    T* in(qint64 id, const char* name)
    {
        return row(id) ? row(id)->findChild<T*>(QLatin1String(name)) : nullptr;
    }

    // Code → mona/app → the Actions tab.
    void showActionsTab()
    {
        click(window().findChild<QAbstractButton*>(QStringLiteral("tab.code")));
        ASSERT_NE(page(), nullptr);
        // The page appears before its data does; the tab is chosen only once the repository's
        // details have loaded.
        ASSERT_TRUE(waitUntil([&] { return page()->detail().loaded(); }));
        GlassSegments* bar = page()->tabBar();
        // The segment has no button of its own to click, so the bar is clicked at the middle of
        // the label's frame.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->labelFrame(QStringLiteral("actions")).center().toPoint());
        settleChanges();
        ASSERT_NE(tab(), nullptr);
    }
    // The Actions tab, its workflows and the files of their rows loaded.
    void openActions()
    {
        showActionsTab();
        // dispatch() gets an entry for each workflow file that was read, including CI's, which has
        // no manual trigger. Three entries mean all three rows are final. With more rows than fit
        // in the window this wait could not be used, as files out of view are not read.
        ASSERT_TRUE(waitUntil([&] { return tab()->actions().dispatch().size() == 3; }));
        settleChanges();
    }

    // The layer can exist without a card in it, so tests wait for the layer, its card and its
    // visibility together.
    ConfirmLayer* card() { return window().findChild<ConfirmLayer*>(); }

    // The tab bar's marker at the end of its slide, for pictures.
    void endTabSlide()
    {
        // Jumps each animation to its last frame, so a picture does not depend on how long the
        // test took to get there.
        for (QVariantAnimation* slide : page()->tabBar()->findChildren<QVariantAnimation*>())
            slide->setCurrentTime(slide->duration());
    }
};

TEST_F(ActionsAppTest, TheTabListsTheWorkflowsAndStartsOneWithItsInputs)
{
    start();
    openActions();
    EXPECT_TRUE(textsOf(tab()).contains(QStringLiteral("3 workflows")));
    // CI failed and has no manual trigger; Release is running; Docs passed on its second attempt.
    EXPECT_NE(in<QAbstractButton>(1, "rerunFailed"), nullptr);
    EXPECT_EQ(in<QAbstractButton>(1, "run"), nullptr);
    EXPECT_EQ(in<QAbstractButton>(2, "rerunFailed"), nullptr);
    EXPECT_NE(in<QAbstractButton>(2, "run"), nullptr);
    EXPECT_NE(in<QAbstractButton>(3, "run"), nullptr);
    const QStringList texts = textsOf(row(3));
    EXPECT_TRUE(texts.contains(QStringLiteral("✓")));
    // Run 32 was built with attempt 2, and this is the mark of it in the row.
    EXPECT_TRUE(std::any_of(
        texts.cbegin(), texts.cend(), [](const QString& t) { return t.contains(QStringLiteral(" · re-run · ")); }));
    endTabSlide();
    saveSnapshot(*page(), QStringLiteral("actions"), QStringLiteral("actions-tab"));

    // "run" on Release: the card asks for the version before it can start.
    click(in<QAbstractButton>(2, "run"));
    ASSERT_TRUE(waitUntil([&] { return card() && card()->card() && card()->isVisible(); }));
    settleChanges();
    // The form is looked up inside the card, because it exists only for a workflow with inputs to
    // ask for.
    auto* form = card()->card()->findChild<WorkflowInputsForm*>();
    ASSERT_NE(form, nullptr);
    // version is still empty at this point.
    EXPECT_FALSE(card()->confirmButton()->isEnabled());
    QLineEdit* version = form->field(QStringLiteral("version"));
    ASSERT_NE(version, nullptr);
    version->setFocus();
    QTest::keyClicks(version, QStringLiteral("v2.0"));
    settleChanges();
    EXPECT_TRUE(waitUntil([&] { return card()->confirmButton()->isEnabled(); }));
    saveSnapshot(window(), QStringLiteral("actions"), QStringLiteral("dispatch-card"));

    click(card()->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return !apiStandIn().requestsTo(dispatchPath).isEmpty(); }));
    const QJsonObject body = QJsonDocument::fromJson(apiStandIn().requestsTo(dispatchPath).first().body).object();
    // The blank notes field is left out of the inputs and not sent as an empty string.
    EXPECT_EQ(body, (QJsonObject{{"ref", "main"}, {"inputs", QJsonObject{{"version", "v2.0"}}}}));
    ASSERT_TRUE(waitUntil([&] { return overlays().toast() == QStringLiteral("Started Release on main"); }));
    settleChanges();
    // The run list still answers with the old runs, so the row has to show the start by itself.
    EXPECT_TRUE(textsOf(row(2)).contains(QStringLiteral("starting…")));
}

TEST_F(ActionsAppTest, AWorkflowsFileIsReadOnlyOnceItsRowComesIntoView)
{
    QJsonArray many;
    // Registers w1.yml to w60.yml, each with a reply of its own, so a file that stays unread was
    // not asked for.
    for (int id = 1; id <= 60; ++id) {
        const QString file = QStringLiteral("w%1.yml").arg(id);
        many.append(QJsonObject{{"id", id}, {"name", QStringLiteral("W%1").arg(id)},
            {"path", QStringLiteral(".github/workflows/") + file}, {"state", "active"}});
        apiStandIn().route(
            "GET", base + QStringLiteral("/contents/.github/workflows/") + file, fileReply("on: workflow_dispatch\n"));
    }
    apiStandIn().route("GET", base + QStringLiteral("/actions/workflows"),
        StandIn::json(200, QJsonObject{{"total_count", 60}, {"workflows", many}}));
    // Counts recorded requests for workflow files only; the list of workflows has a different
    // path. A file read twice would count twice.
    const auto filesRead = [] {
        qsizetype count = 0;
        for (const RecordedRequest& request : apiStandIn().requests())
            count += request.path.startsWith(base + QStringLiteral("/contents/.github/workflows/")) ? 1 : 0;
        return count;
    };
    start();
    // openActions() would wait for exactly three entries, so this test goes to the tab and waits
    // for the first row itself.
    showActionsTab();
    ASSERT_TRUE(waitUntil([&] { return tab()->actions().dispatch().contains(1); }));
    settleChanges();
    EXPECT_NE(in<QAbstractButton>(1, "run"), nullptr);
    const qsizetype shown = filesRead();
    // Between 1 and 59 files: the visible rows were read, and the rest were not.
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 60) << "the rows below the window wait";
    EXPECT_FALSE(tab()->actions().dispatch().contains(60));

    auto* scroll = tab()->findChild<QScrollArea*>(QStringLiteral("workflowsPage"));
    ASSERT_NE(scroll, nullptr);
    // Goes to the end in one step, so the rows in between are passed without staying in view.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitUntil([&] { return tab()->actions().dispatch().contains(60); }));
    // Had the jump read each row it passed, the count would have reached 60.
    EXPECT_LT(filesRead(), 60) << "nor are the rows scrolled past read";
}

// Release is still running when the tab opens, so the page's own loop takes
// over the start; leaving the tab must not lose its report.
TEST_F(ActionsAppTest, AManualStartIsToldAfterTheTabHasGone)
{
    // The fixture accepts starts of Release only, so Docs, workflow 3, needs a reply of its own.
    const QString docsDispatch = base + QStringLiteral("/actions/workflows/3/dispatches");
    apiStandIn().route("POST", docsDispatch, StandInReply{204, {}, {}});
    start();
    openActions();
    // Run 31 is in progress, so the tab is already polling before Docs is started.
    ASSERT_TRUE(tab()->actions().following());
    click(in<QAbstractButton>(3, "run"));
    ASSERT_TRUE(waitUntil([&] { return card() && card()->card() && card()->isVisible(); }));
    // Docs has no inputs, so the card can be confirmed straight away.
    click(card()->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return overlays().toast() == QStringLiteral("Started Docs on main"); }));

    GlassSegments* bar = page()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->labelFrame(QStringLiteral("readme")).center().toPoint());
    settleChanges();
    // The widget is gone, but the model must still hold the tab's state under the repository's
    // name; that state is what carries on with the report.
    ASSERT_EQ(tab(), nullptr);
    EXPECT_NE(app->model().actionsTabs().find(QStringLiteral("mona/app")), nullptr);

    // Id 33 was not in the earlier list, so it can stand for the run that the click started.
    QJsonObject docs = runJson(33, 3, "completed", "success");
    docs.insert(QStringLiteral("updated_at"), clock.now().toString(Qt::ISODate));
    // Run 31 is finished here as well. Were it still in progress, there would be something left to
    // follow and the last check could not hold.
    apiStandIn().route("GET", base + QStringLiteral("/actions/runs"),
        StandIn::json(200, QJsonObject{{"workflow_runs", QJsonArray{docs, runJson(31, 2, "completed", "success")}}}));
    // Small steps, so the clock never runs past the start's 90 seconds while a reload is out.
    ASSERT_TRUE(waitUntil([&] {
        // Each poll moves the test's clock on by one second, which lets timed reloads come due
        // without real waiting.
        clock.advance(1000);
        return overlays().toast() == QStringLiteral("Docs passed");
    }));
    // Told and nothing left to follow: the state goes.
    EXPECT_TRUE(waitUntil([&] { return !app->model().actionsTabs().find(QStringLiteral("mona/app")); }));
}

TEST_F(ActionsAppTest, RowsAndLinksOpenThePagesOfTheTabsOwnStack)
{
    start();
    openActions();
    // Release is running, so the workflows page follows it until the person leaves.
    EXPECT_TRUE(tab()->actions().following());
    click(row(1));
    ASSERT_NE(tab()->page()->findChild<RunsListView*>(), nullptr);
    EXPECT_FALSE(tab()->actions().following());
    // pages() holds what is stacked on top of the workflows page, here just the runs of CI, the
    // first workflow.
    EXPECT_EQ(tab()->actions().pages(), QList{RepoActions::Page::runsOf(tab()->actions().workflows().first())});

    // Back to the bottom of the stack, so the next click starts from the workflows page again.
    tab()->actions().showWorkflows();
    settleChanges();
    click(in<QAbstractButton>(3, "openLatest"));
    ASSERT_NE(tab()->page()->findChild<RunDetailView*>(), nullptr);
    // The size is asserted first because the next line indexes the second crumb. That crumb names
    // the workflow, as the run was reached from its row.
    ASSERT_EQ(tab()->actions().runCrumbs().size(), 2);
    EXPECT_EQ(tab()->actions().runCrumbs()[1].title, QStringLiteral("Docs"));

    tab()->actions().showWorkflows();
    settleChanges();
    click(tab()->findChild<QAbstractButton*>(QStringLiteral("allRuns")));
    // No workflow in the page means the runs of all of them.
    EXPECT_EQ(tab()->actions().pages(), QList{RepoActions::Page::runsOf(std::nullopt)});
}

// CI's failed run #30: its failed job opens by itself, its log comes on
// request, and its artifact, named to climb out of Downloads, lands inside.
TEST_F(ActionsAppTest, APersonReadsAFailedRunsLogSavesItsArtifactAndGoesBackByTheCrumbs)
{
    const QString runPath = base + QStringLiteral("/actions/runs/30");
    // The list of one workflow's runs is a separate address from the list of all runs, and
    // clicking CI's row reads this one.
    apiStandIn().route("GET", base + QStringLiteral("/actions/workflows/1/runs"),
        StandIn::json(200, QJsonObject{{"workflow_runs", QJsonArray{runJson(30, 1, "completed", "failure")}}}));
    apiStandIn().route("GET", runPath, StandIn::json(200, runJson(30, 1, "completed", "failure")));
    const QJsonObject step{{"number", 1}, {"name", "Run tests"}, {"status", "completed"}, {"conclusion", "failure"},
        {"started_at", "2026-01-01T11:50:00Z"}, {"completed_at", "2026-01-01T11:52:00Z"}};
    // The job failed, which is what makes it open without a click. Its id, 300, is also the one in
    // the route of the log below.
    const QJsonObject job{{"id", 300}, {"run_id", 30}, {"name", "test"}, {"status", "completed"},
        {"conclusion", "failure"}, {"started_at", "2026-01-01T11:50:00Z"}, {"completed_at", "2026-01-01T11:52:00Z"},
        {"html_url", "https://github.com/mona/app/actions/runs/30/job/300"}, {"steps", QJsonArray{step}}};
    apiStandIn().route(
        "GET", runPath + QStringLiteral("/jobs"), StandIn::json(200, QJsonObject{{"jobs", QJsonArray{job}}}));
    apiStandIn().route("GET", runPath + QStringLiteral("/artifacts"),
        StandIn::json(200,
            QJsonObject{{"artifacts",
                QJsonArray{
                    QJsonObject{{"id", 40}, {"name", "../../report"}, {"size_in_bytes", 2048}, {"expired", false}}}}}));
    // The raw log has a timestamp on each line and an ##[error] marker; the box is expected to
    // drop the first and turn the second into "✕ ".
    apiStandIn().route("GET", base + QStringLiteral("/actions/jobs/300/logs"),
        StandInReply{200, {},
            "2026-01-01T11:51:00.0000000Z cargo test\n2026-01-01T11:51:01.0000000Z ##[error]cache test failed\n"});
    apiStandIn().route("GET", base + QStringLiteral("/actions/artifacts/40/zip"), StandInReply{200, {}, "PK report"});
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir(downloads).removeRecursively();

    start();
    openActions();
    click(row(1));
    auto* list = tab()->page()->findChild<RunsListView*>();
    ASSERT_NE(list, nullptr);
    auto* runs = list->findChild<BoxedList*>(QStringLiteral("runsBox"));
    // The box is there before its runs have arrived, so both its visibility and its count are
    // awaited.
    ASSERT_TRUE(waitUntil([&] { return runs->isVisible() && runs->count() > 0; }));
    // The rows are painted and not widgets, so the click goes by index; row 0 is run 30, the only
    // one in the reply.
    PaintedRows::click(runs, 0);
    settleChanges();
    auto* run = tab()->page()->findChild<RunDetailView*>();
    ASSERT_NE(run, nullptr);

    // Nothing was clicked on this page yet: the log part appears because the failed job opened
    // itself.
    ASSERT_TRUE(waitUntil([&] { return run->findChild<JobLog*>() != nullptr; }));
    settleChanges();
    // The lines are fetched only now, so the box is polled until it has some.
    click(run->findChild<QAbstractButton*>(QStringLiteral("showLog")));
    ASSERT_TRUE(waitUntil([&] {
        auto* box = run->findChild<JobLogBox*>();
        return box && !box->lines().isEmpty();
    }));
    EXPECT_EQ(run->findChild<JobLogBox*>()->lines(),
        (QStringList{QStringLiteral("cargo test"), QStringLiteral("✕ cache test failed")}));

    ASSERT_TRUE(
        waitUntil([&] { return run->findChild<QAbstractButton*>(QStringLiteral("downloadArtifact")) != nullptr; }));
    click(run->findChild<QAbstractButton*>(QStringLiteral("downloadArtifact")));
    ASSERT_TRUE(waitUntil(
        [&] { return app->model().overlays().toast().value_or(QString()).startsWith(QStringLiteral("Saved ")); }));
    // Hidden files are included, because a name made from "../../report" could begin with a dot.
    const QStringList saved = QDir(downloads).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // Had the artifact's name been used as a path, the file would lie two folders further up and
    // this list would be empty.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_FALSE(saved.first().contains(u'/'));
    // The toast has to give the name the file really got, which need not be the artifact's own.
    EXPECT_EQ(
        app->model().overlays().toast(), std::optional(QStringLiteral("Saved %1 in Downloads").arg(saved.first())));
    endTabSlide();
    saveSnapshot(window(), QStringLiteral("actions"), QStringLiteral("run-page-app"));

    // Escape answers the crumb before the last: back to CI's runs, then by its
    // "Actions" link to the workflows.
    QTest::keyClick(&window(), Qt::Key_Escape);
    settleChanges();
    EXPECT_NE(tab()->page()->findChild<RunsListView*>(), nullptr);
    // Stays null when no crumb reads "Actions", and click() then fails the test.
    CrumbLink* actions = nullptr;
    for (CrumbLink* link : tab()->page()->findChildren<CrumbLink*>())
        if (link->text() == QStringLiteral("Actions"))
            actions = link;
    click(actions);
    // An empty stack is the workflows page itself.
    EXPECT_TRUE(tab()->actions().pages().isEmpty());
}

TEST_F(ActionsAppTest, ALinkToARunOpensItInTheTabAndAnUnknownOneOnlyClearsTheRequest)
{
    start();
    // Opens the run from outside, without visiting the repository or its Actions tab first.
    finish(app->model().opener().openInCode(QStringLiteral("mona/app"), CodeTarget::run(31)));
    // The tab does not exist until the repository's page has been built, so the condition checks
    // for it before using it.
    ASSERT_TRUE(waitUntil([&] { return tab() && !tab()->actions().pages().isEmpty(); }));
    EXPECT_EQ(page()->detail().tab(), QStringLiteral("actions"));
    // actionsRun() is the pending request. It must be cleared once answered, or the same run could
    // be opened again later.
    ASSERT_TRUE(waitUntil([&] { return !page()->detail().actionsRun(); }));
    settleChanges();
    EXPECT_NE(tab()->page()->findChild<RunDetailView*>(), nullptr);
    // A link comes from no workflow's row, so the crumb is "All runs", where a run opened from the
    // Docs row has "Docs".
    EXPECT_EQ(tab()->actions().runCrumbs()[1].title, QStringLiteral("All runs"));

    // Empties the stack first, so the last check cannot be confused by the page of run 31.
    tab()->actions().showWorkflows();
    settleChanges();
    // No reply contains a run 999. The request must still be cleared, and the person stays on the
    // workflows page.
    page()->detail().setActionsRun(999);
    ASSERT_TRUE(waitUntil([&] { return !page()->detail().actionsRun(); }));
    settleChanges();
    EXPECT_TRUE(tab()->actions().pages().isEmpty());
}

} // namespace actions_app_ui_test
} // namespace
