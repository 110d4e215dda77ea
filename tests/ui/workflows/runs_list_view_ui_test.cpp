#include "ui/workflows/runs_list_view.h"

#include "attention/attention.h"
#include "github/github.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "ui/kit/ghost_empty.h"
#include "ui/kit/boxed_list.h"
#include "ui/kit/kit_label.h"
#include "workflows/runs_list.h"

#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/painted_rows.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "support/url_catcher.h"
#include "support/wait.h"

#include <QApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace runs_list_view_ui_test {

// The list asks the first path when it is given no workflow and the second for the workflow with
// id 7.
const QString allRunsPath = QStringLiteral("/repos/octo/view/actions/runs");
const QString ciRunsPath = QStringLiteral("/repos/octo/view/actions/workflows/7/runs");

GHWorkflow ciWorkflow()
{
    return {.id = 7,
        .name = QStringLiteral("CI"),
        .path = QStringLiteral(".github/workflows/ci.yml"),
        .state = QStringLiteral("active")};
}

// Null pointers leave their key out of the JSON, so a run can come without a status, a conclusion
// or an update time. The id is 1000 plus the number, which keeps the two from being mixed up
// unnoticed.
QJsonObject runJson(qint64 number, const char* status, const char* conclusion, const QString& title, const char* branch,
    const char* created, const char* updated = nullptr)
{
    QJsonObject run{{"id", 1000 + number}, {"workflow_id", 7}, {"run_number", number}, {"name", "CI"},
        {"display_title", title}, {"head_branch", branch}, {"event", "push"}, {"created_at", created},
        {"run_started_at", created}, {"html_url", "https://github.com/octo/view/actions/runs/1"},
        {"triggering_actor", QJsonObject{{"login", "mona"}}}};
    if (status)
        run.insert("status", status);
    if (conclusion)
        run.insert("conclusion", conclusion);
    if (updated)
        run.insert("updated_at", updated);
    return run;
}

// One run of every state, the newest first; the clock stands at 12:00.
QJsonArray runsOfEveryState()
{
    // Run 48 has no status and is expected to read as queued. Run 47 began at 11:52, hence
    // "running 8m". Run 46 lasted from 9:00:00 to 9:04:12, hence "4m 12s", and was created three
    // hours ago. Its title is long and holds markup, to try both in one row.
    return {
        runJson(48, nullptr, nullptr, QStringLiteral("Bump the parser"), "deps/parser", "2026-01-01T11:59:30Z"),
        runJson(47, "in_progress", nullptr, QStringLiteral("Cache the avatars"), "avatars", "2026-01-01T11:52:00Z"),
        runJson(46, "completed", "failure",
            QStringLiteral("<b>Fix</b> the flaky merge test that fails on every "
                           "second run of the nightly build under load"),
            "fix/flaky-merge", "2026-01-01T09:00:00Z", "2026-01-01T09:04:12Z"),
        runJson(45, "completed", "cancelled", QStringLiteral("Try the new runner"), "runner", "2025-12-30T10:00:00Z",
            "2025-12-30T10:01:00Z"),
        runJson(44, "completed", "success", QStringLiteral("Release 2.4"), "main", "2025-12-20T10:00:00Z",
            "2025-12-20T10:12:40Z"),
    };
}

// The total matches the runs given; it is the count the header is expected to show.
StandInReply runsReply(const QJsonArray& runs)
{
    return StandIn::json(200, QJsonObject{{"total_count", runs.size()}, {"workflow_runs", runs}});
}

class RunsListViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Some tests compare the exact number of requests, so the count has to start from zero.
        apiStandIn().clearRequests();
        session.setGh(GitHub(QStringLiteral("ghp_view")));
        repo.htmlUrl = QStringLiteral("https://github.com/octo/view");
        // Links opened through QDesktopServices go to the catcher and not to a real browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        window.resize(720, 420);
    }
    // The handler is set for the whole process while the catcher is a member of this fixture, so
    // it must be removed before the fixture goes.
    void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    // Returns without waiting for the load. No workflow means the runs of the whole repository.
    // Runs that the list opens are gathered in opened.
    RunsListView& show(std::optional<GHWorkflow> workflow)
    {
        const QList<CrumbStep> path{{QStringLiteral("Actions"), [] {}}};
        view = new RunsListView(
            {session, overlays, attention, clock}, repo, std::move(workflow), path,
            [this](const GHWorkflowRun& run) { opened.append(run); }, &window);
        // The window has no layout here, so the view is given its size by hand.
        view->resize(window.size());
        window.show();
        // The pointer rests below the list, off every link and row.
        QTest::mouseMove(&window, QPoint(window.width() / 2, window.height() - 2));
        return *view;
    }
    void awaitFirstLoad()
    {
        ASSERT_TRUE(waitUntil([&] { return view->list().loaded(); }));
        // Gives the widgets a turn to take in the loaded list before a test reads them.
        QApplication::processEvents();
    }
    // Waits for the reload that is due after the follow interval.
    void reload()
    {
        // The count is taken before the clock moves, since that move sends the request. A new
        // request alone is not enough, as its reply may still be under way; a pending wait on the
        // clock shows that the list is set to ask again. So this suits a list that goes on
        // following, not one whose runs have all ended.
        const qsizetype before = apiStandIn().requests().size();
        clock.advance(RunsList::followIntervalMs);
        ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() > 0 && apiStandIn().requests().size() > before; }));
        QApplication::processEvents();
    }

    template <class W>
    W* named(const char* name) const
    {
        return view->findChild<W*>(QLatin1String(name));
    }
    BoxedList* box() const { return named<BoxedList>("runsBox"); }
    // What a screen reader is told of each run's row, while the box shows.
    QStringList rows() const { return box()->isVisibleTo(view) ? PaintedRows::names(box()) : QStringList(); }
    QStringList headerTexts() const
    {
        // The "Actions" link is not among these labels, so the texts begin with the slash after
        // it. The run count comes last, once it is known.
        QStringList texts;
        for (const KitLabel* label : named<QWidget>("runsHeader")->findChildren<KitLabel*>())
            texts.append(label->givenText());
        return texts;
    }

    ManualClock clock;
    Session session{clock, {}, {}, nullptr};
    Overlays overlays{clock};
    Repositories repositories{session, clock};
    Attention attention{session, repositories, overlays, clock};
    GHRepo repo = Records::repo(QStringLiteral("octo/view"));
    UrlCatcher browser;
    QList<GHWorkflowRun> opened;
    // Declared after the services and opened, so it goes first and takes the view with it while
    // they still exist.
    QWidget window;
    RunsListView* view = nullptr;
};

TEST_F(RunsListViewTest, ListsEveryRunAndOpensTheOneClicked)
{
    apiStandIn().route("GET", allRunsPath, runsReply(runsOfEveryState()));
    show(std::nullopt);
    awaitFirstLoad();
    saveSnapshot(window, QStringLiteral("actions"), QStringLiteral("runs-list"));

    // With no workflow the title is "All runs", and the rows below name their workflow. In a
    // single workflow's list the rows leave that name out.
    EXPECT_EQ(headerTexts(), (QStringList{QStringLiteral("/"), QStringLiteral("All runs"), QStringLiteral("5 runs")}));
    EXPECT_EQ(named<QWidget>("runsLoading"), nullptr);
    EXPECT_FALSE(named<QWidget>("runsProblem")->isVisibleTo(view));
    // Each row tells its mark, number, title, the line under it and its age.
    EXPECT_EQ(rows(),
        (QStringList{
            QStringLiteral("– #48 Bump the parser CI · deps/parser · push · mona · queued now"),
            QStringLiteral("● #47 Cache the avatars CI · avatars · push · mona · running 8m"),
            // GitHub's texts are never read as markup.
            QStringLiteral("✕ #46 <b>Fix</b> the flaky merge test that fails on every second run of the nightly build "
                           "under load CI · fix/flaky-merge · push · mona · 4m 12s 3h"),
            QStringLiteral("⊘ #45 Try the new runner CI · runner · push · mona · 1m 2d"),
            QStringLiteral("✓ #44 Release 2.4 CI · main · push · mona · 12m 40s 12d"),
        }));

    // The rows are painted and not widgets of their own, so the click goes by index: 2 is the
    // third row, run 46.
    PaintedRows::click(box(), 2);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().runNumber, 46);

    QTest::mouseClick(named<QWidget>("runsOnGithub"), Qt::LeftButton);
    EXPECT_EQ(browser.opened, (QList{QUrl(QStringLiteral("https://github.com/octo/view/actions"))}));
}

TEST_F(RunsListViewTest, FollowsOnlyWhileShown)
{
    // Two replies for two loads: the run is in progress in the first and completed in the second.
    apiStandIn().route("GET", ciRunsPath,
        QList{runsReply({runJson(3, "in_progress", nullptr, QStringLiteral("Build"), "main", "2026-01-01T11:58:00Z")}),
            runsReply({runJson(3, "completed", "success", QStringLiteral("Build"), "main", "2026-01-01T11:58:00Z",
                "2026-01-01T12:00:05Z")})});
    show(ciWorkflow());
    awaitFirstLoad();
    EXPECT_EQ(headerTexts(), (QStringList{QStringLiteral("/"), QStringLiteral("CI"), QStringLiteral("1 run")}));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("● #3 Build main · push · mona · running 2m")});

    // Another page covers the list: its loop ends and nothing is asked.
    view->hide();
    // Three intervals would be enough for several reloads if the loop still ran, yet the count has
    // to stay at the one first load.
    clock.advance(3 * RunsList::followIntervalMs);
    QApplication::processEvents();
    EXPECT_EQ(apiStandIn().requests().size(), 1);

    // Back on the list, a fresh loop loads at once; the run is done, so it ends.
    view->show();
    // value(0) gives an empty string while there are no rows, so the wait can go on without
    // reading past the end.
    ASSERT_TRUE(waitUntil([&] { return rows().value(0).startsWith(QStringLiteral("✓ #3")); }));
    clock.advance(3 * RunsList::followIntervalMs);
    QApplication::processEvents();
    // The second request is the last: with its run completed the list has nothing left to follow.
    EXPECT_EQ(apiStandIn().requests().size(), 2);
}

TEST_F(RunsListViewTest, ShowsTheLoadingLineUntilTheFirstLoadEnds)
{
    StandInGate gate;
    apiStandIn().route("GET", ciRunsPath, runsReply({})).holdUntil(gate);
    show(ciWorkflow());
    // The request has arrived but its reply is held, so the list is sure to be in its loading
    // state here.
    ASSERT_TRUE(waitUntil([] { return apiStandIn().requests().size() == 1; }));
    ASSERT_NE(named<QWidget>("runsLoading"), nullptr);
    EXPECT_TRUE(named<QWidget>("runsLoading")->isVisible());
    // There is no run count yet, not even "0 runs", because nothing is known before the reply.
    EXPECT_EQ(headerTexts(), (QStringList{QStringLiteral("/"), QStringLiteral("CI")}));
    gate.open();
    awaitFirstLoad();
    // The loading line is removed, not just hidden.
    EXPECT_EQ(named<QWidget>("runsLoading"), nullptr);
}

TEST_F(RunsListViewTest, AnEmptyListShowsTheEmptyState)
{
    apiStandIn().route("GET", ciRunsPath, runsReply({}));
    show(ciWorkflow());
    awaitFirstLoad();
    saveSnapshot(window, QStringLiteral("actions"), QStringLiteral("runs-list-empty"));
    EXPECT_EQ(headerTexts(), (QStringList{QStringLiteral("/"), QStringLiteral("CI"), QStringLiteral("0 runs")}));
    ASSERT_NE(view->findChild<GhostEmpty*>(), nullptr);
    EXPECT_TRUE(view->findChild<GhostEmpty*>()->isVisible());
    // rows reports nothing while the box is hidden, so this holds when the empty state stands in
    // its place.
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(RunsListViewTest, AFailedLoadShowsWhyAboveWhatIsListed)
{
    // The run is still queued, so the list keeps following and the reload gets the 503.
    apiStandIn().route("GET", ciRunsPath,
        QList{runsReply({runJson(3, "queued", nullptr, QStringLiteral("Build"), "main", "2026-01-01T11:58:00Z")}),
            StandIn::json(503, QJsonObject{{"message", "Service Unavailable"}})});
    show(ciWorkflow());
    awaitFirstLoad();
    reload();

    const auto* problem = named<KitLabel>("runsProblem");
    ASSERT_TRUE(problem->isVisible());
    EXPECT_EQ(problem->givenText(), QStringLiteral("GitHub: Service Unavailable (503)"));
    // The row from the first load has to survive the failed one.
    ASSERT_EQ(rows().size(), 1);
    // Both positions are mapped to the view, since widgets with different parents have coordinates
    // that cannot be compared directly.
    EXPECT_LT(problem->mapTo(view, QPoint()).y(), box()->mapTo(view, QPoint()).y());
    saveSnapshot(window, QStringLiteral("actions"), QStringLiteral("runs-list-problem"));
}

}
}
