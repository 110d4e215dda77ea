/*
 * Drives the checks tab of one pull request through its view and tests what the cards and the box
 * show, how they react to clicks, and when re-runs and fixes are offered. The fixture's
 * constructor sets up the replies, show() builds the tab and its view, and detailsRead() waits for
 * the failed checks to be read. After that the tests find widgets by object name and compare
 * texts, colours and geometry. A click can rebuild the tab, so the tests look widgets up again
 * after it instead of keeping pointers.
 */
#include "ui/workflows/checks_tab_view.h"

#include "missioncomposer/mission_composer.h"
#include "support/opening_support.h"
#include "model/overlays.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/row_box.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/text_block.h"
#include "ui/workflows/check_detail_view.h"
#include "ui/workflows/step_row.h"
#include "workflows/check_detail.h"
#include "workflows/checks_tab.h"

#include "standin/stand_in_gate.h"
#include "support/ui_snapshot.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>

namespace {
namespace checks_tab_view_ui_test {

// The middle part carries its own slashes: "/check-runs/" and 11 give
// "/repos/octo/app/check-runs/11". Callers append a tail such as "/annotations" or "/logs".
QString runPath(const char* middle, qint64 run)
{
    return QStringLiteral("/repos/octo/app") + QLatin1String(middle) + QString::number(run);
}

// Without a line the start_line key is left out altogether, and the card then shows the bare path,
// as for Cargo.toml.
QJsonObject annotation(const char* path, std::optional<int> line, const char* level, const char* message)
{
    QJsonObject a{{"path", path}, {"annotation_level", level}, {"message", message}};
    if (line)
        a.insert("start_line", *line);
    return a;
}

QJsonObject step(int number, const char* name, const char* conclusion)
{
    return {{"number", number}, {"name", name}, {"status", "completed"}, {"conclusion", conclusion},
        {"started_at", "2026-01-01T11:58:00Z"}, {"completed_at", "2026-01-01T11:58:41Z"}};
}

// Each line starts with a timestamp and a space, which the card drops. The marks become signs:
// ##[group] turns into "▸ ", ##[warning] into "! " and ##[error] into "✕ ". The fourth line has
// nothing after its timestamp and must still show as a blank line.
const char* failingLog = "2026-01-01T11:58:00.0000000Z ##[group]Run cargo test\n"
                         "2026-01-01T11:58:01.0000000Z running 212 tests\n"
                         "2026-01-01T11:58:02.0000000Z ##[warning]slow test: cache::evicts\n"
                         "2026-01-01T11:58:02.5000000Z \n"
                         "2026-01-01T11:58:03.0000000Z ##[error]cache::keeps_on_disk: expected 3, got 4\n"
                         "2026-01-01T11:58:04.0000000Z test result: FAILED. 211 passed; 1 failed\n";

// The checks tab of octo/app's open pull request #5 in a window, with a
// failed Actions job, a job GitHub never started, another app's failed check,
// a commit status and the other checks in the box, on the stand-in.
class ChecksTabViewTest : public OpeningTest {
protected:
    ChecksTabViewTest()
    {
        signIn();
        // Push without admin is enough for the re-run and fix buttons; a test that wants them gone
        // clears this flag in a copy.
        pushable.permissions = GHRepo::Permissions{.admin = false, .push = true};
        pull.number = 5;
        pull.head.ref = QStringLiteral("keep-cache");
        pull.head.repo = GHPull::Ref::Repo{.fullName = QStringLiteral("octo/app")};
        // One id serves both paths of an Actions check: run 11's annotations come from check-runs,
        // its steps and log from actions/jobs. The three annotations cover three forms of place:
        // "src/cache.rs:42", "workflow" for .github whatever its line, and a path without a line.
        apiStandIn().route("GET", runPath("/check-runs/", 11) + "/annotations",
            StandIn::json(200,
                QJsonArray{annotation("src/cache.rs", 42, "failure", "expected 3, got 4"),
                    annotation(".github", 7, "warning", "Node.js 16 actions are deprecated."),
                    annotation("Cargo.toml", std::nullopt, "failure", "<b>not bold</b>")}));
        apiStandIn().route("GET", runPath("/actions/jobs/", 11),
            StandIn::json(200,
                QJsonObject{{"id", 11}, {"name", "build"}, {"status", "completed"},
                    {"steps", QJsonArray{step(1, "Set up job", "success"), step(2, "Run tests", "failure")}}}));
        apiStandIn().route("GET", runPath("/actions/jobs/", 11) + "/logs", StandInReply{200, {}, failingLog});
        // Run 12 has this one annotation on .github, and its card must turn it into "didn't run"
        // with GitHub's message, offering neither a log nor a fix.
        apiStandIn().route("GET", runPath("/check-runs/", 12) + "/annotations",
            StandIn::json(200,
                QJsonArray{annotation(
                    ".github", 1, "failure", "The job was not started because recent account payments have failed.")}));
        // With an empty annotation list, what the lint card can tell comes from the output of the
        // check run itself.
        apiStandIn().route("GET", runPath("/check-runs/", 13) + "/annotations", StandIn::json(200, QJsonArray{}));
        apiStandIn().route("GET", runPath("/check-runs/", 13),
            StandIn::json(200,
                QJsonObject{{"output",
                    QJsonObject{{"title", "2 problems"}, {"summary", "**src/cache.rs**: unused import `std::fs`"}}}}));
        apiStandIn().route("GET", runPath("/actions/jobs/", 21),
            StandIn::json(200,
                QJsonObject{{"id", 21}, {"name", "test (ubuntu)"}, {"status", "completed"},
                    {"steps",
                        QJsonArray{step(1, "Set up job", "success"), step(2, "Build", "success"),
                            step(3, "Run tests", "success")}}}));
        window.resize(760, 1300);
    }

    // A reload that ends at once and fetches nothing, so the page changes only when a test calls
    // setPage().
    static QCoro::Task<> noReload() { co_return; }

    // The page is set before the view is built, so the view starts with its content. The window
    // owns the view while the fixture owns the tab, and a second call replaces the tab; a test
    // that calls this again must delete the earlier view first, or that view would be left on a
    // destroyed tab.
    ChecksTabView& show(const GHRepo& shownRepo, const Conversation& item)
    {
        tab = std::make_unique<ChecksTab>(
            ChecksTab::Services{session, model.pullActions(), clock, navigation, model.composer()},
            [] { return noReload(); });
        tab->setPage(shownRepo, item, pull, checks, true);
        view = new ChecksTabView(*tab, session, &window);
        view->resize(window.size());
        window.show();
        return *view;
    }

    // Four checks failed but three are expected: build, deploy and lint have a run to read, while
    // ci/license is a commit status with none.
    bool detailsRead() const
    {
        return waitUntil([&] { return tab->failures().size() == 3; });
    }

    // Gives null when there is no card of that name, so callers that dereference the result rely
    // on the check having failed.
    QWidget* card(const QString& name) const { return view->findChild<QWidget*>(QStringLiteral("failure:") + name); }

    // Without a name it collects the labels at any depth below the widget; with one, just those
    // that carry that object name.
    static QStringList labels(const QWidget* in, const QString& name = {})
    {
        QStringList texts;
        for (const QLabel* label : in->findChildren<QLabel*>(name)) {
            const auto* kit = qobject_cast<const KitLabel*>(label);
            texts.append(kit ? kit->givenText() : label->text());
        }
        return texts;
    }

    // WindowText is the palette role a QLabel draws its text in.
    static QColor colourOf(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

    // Four failed checks get cards and the other five go in the box. ci/license and ci/cla have no
    // runID, which makes them commit statuses: they can't be run again and there is nothing to
    // unfold.
    const QList<PRCheck> checks{
        {.name = "build",
            .state = PRCheck::State::fail,
            .url = QStringLiteral("https://github.com/octo/app/runs/11"),
            .runID = 11,
            .isActions = true},
        {.name = "deploy", .state = PRCheck::State::fail, .runID = 12, .isActions = true},
        {.name = "lint", .state = PRCheck::State::fail, .title = QStringLiteral("2 problems"), .runID = 13},
        {.name = "ci/license", .state = PRCheck::State::fail, .title = QStringLiteral("A file has no licence header")},
        {.name = "docs", .state = PRCheck::State::running, .runID = 22, .isActions = true},
        {.name = "coverage",
            .state = PRCheck::State::neutral,
            .title = QStringLiteral("84.2% of lines (−0.3%)"),
            .runID = 23},
        {.name = "test (ubuntu)",
            .state = PRCheck::State::pass,
            .url = QStringLiteral("https://github.com/octo/app/runs/21"),
            .runID = 21,
            .isActions = true},
        {.name = "ci/cla", .state = PRCheck::State::pass},
        {.name = "windows", .state = PRCheck::State::skipped, .runID = 24, .isActions = true},
    };
    GHRepo pushable = repo(QStringLiteral("octo/app"));
    Conversation pr = conversation(5);
    GHPull pull;
    QWidget window;
    std::unique_ptr<ChecksTab> tab;
    ChecksTabView* view = nullptr;
};

TEST_F(ChecksTabViewTest, TheCardsExplainEachFailureAndTheBoxUnfoldsAnActionsCheck)
{
    show(pushable, pr);
    // Asked right after show(), before detailsRead() starts to wait for the answers, so the card
    // is still in its reading state.
    EXPECT_EQ(labels(card("build")).filter("Reading the log…").size(), 1);
    ASSERT_TRUE(detailsRead());
    QApplication::processEvents();

    auto* all = view->findChild<StyledButton*>(QStringLiteral("rerunAll"));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->text(), QStringLiteral("↻ re-run 3 failed")) << "the commit status can't run again";

    // The failed job: its step, the annotations' places in their colours,
    // GitHub's text as plain text, the log's lines by their marks.
    QWidget* build = card("build");
    // The job has two steps, and the card names the failed one; "Set up job" succeeded and is left
    // out.
    EXPECT_EQ(labels(build, QStringLiteral("step")), QStringList{"Run tests"});
    const QList<QLabel*> places = build->findChildren<QLabel*>(QStringLiteral("place"));
    ASSERT_EQ(places.size(), 3);
    EXPECT_EQ(labels(build, QStringLiteral("place")), QStringList({"src/cache.rs:42", "workflow", "Cargo.toml"}));
    EXPECT_EQ(colourOf(places[0]), Palette::danger);
    EXPECT_EQ(colourOf(places[1]), Palette::dim) << "only failures have a red place";
    for (const QLabel* label : build->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    QWidget* log = build->findChild<QWidget*>(QStringLiteral("logBox"));
    ASSERT_NE(log, nullptr);
    // Keyed by text, so the order of the lines doesn't matter. A line that is absent yields an
    // invalid colour from value(), which fails the comparison instead of passing unnoticed.
    QHash<QString, QColor> lineColours;
    for (const TextBlock* line : log->findChildren<TextBlock*>(QStringLiteral("logLine")))
        lineColours.insert(line->text(), line->style().colour);
    EXPECT_EQ(lineColours.value("✕ cache::keeps_on_disk: expected 3, got 4"), Palette::danger);
    EXPECT_EQ(lineColours.value("! slow test: cache::evicts"), Palette::dim);
    EXPECT_EQ(lineColours.value("▸ Run cargo test"), Palette::faint);
    EXPECT_EQ(lineColours.value("running 212 tests"), Palette::soft);
    EXPECT_TRUE(lineColours.contains(" ")) << "a blank line keeps its height";
    EXPECT_EQ(
        labels(build, QStringLiteral("fixItNote")), QStringList{"works on keep-cache · you review before it pushes"});
    EXPECT_NE(build->findChild<QWidget*>(QStringLiteral("fixIt")), nullptr);

    // The job GitHub never started: its message and why there is nothing to fix.
    QWidget* deploy = card("deploy");
    const QStringList deployTexts = labels(deploy);
    EXPECT_TRUE(deployTexts.contains("didn't run"));
    EXPECT_TRUE(deployTexts.contains("The job was not started because recent account payments have failed."));
    EXPECT_TRUE(deployTexts.contains("GitHub never started this job, so there's nothing in the code to fix."));
    EXPECT_EQ(deploy->findChild<QWidget*>(QStringLiteral("fixIt")), nullptr);
    EXPECT_EQ(deploy->findChild<QWidget*>(QStringLiteral("logBox")), nullptr);

    // A commit status: no re-run, no reading.
    EXPECT_EQ(card("ci/license")->findChild<StyledButton*>(QStringLiteral("rerun")), nullptr);
    EXPECT_EQ(labels(card("ci/license")).filter("Reading").size(), 0);

    // The box: a commit status never unfolds; the passed Actions check shows
    // its steps under its row.
    auto row = [&](const char* name) {
        // Looks the row up on each call, since a click rebuilds the tab and a kept pointer would
        // go stale.
        return view->findChild<QWidget*>(QStringLiteral("check:") + name)->findChild<BoxRow*>(QStringLiteral("row"));
    };
    QTest::mouseClick(row("ci/cla"), Qt::LeftButton);
    EXPECT_TRUE(tab->open().isEmpty());
    QTest::mouseClick(row("test (ubuntu)"), Qt::LeftButton);
    // The detail is fetched anew on each try: it may not be there yet, and its step rows come only
    // once the job has been read.
    ASSERT_TRUE(waitUntil([&] {
        CheckDetailView* detail = view->detailView("test (ubuntu)");
        return detail && detail->findChildren<StepRow*>().size() == 3;
    }));
    // Jumps the running animations to their end, so the visibility check and the picture don't
    // catch the detail half unfolded.
    for (QVariantAnimation* spring : view->findChildren<QVariantAnimation*>())
        spring->setCurrentTime(spring->duration());
    QApplication::processEvents();
    EXPECT_TRUE(view->detailView("test (ubuntu)")->isVisible());
    saveSnapshot(window, QStringLiteral("actions"), QStringLiteral("checks-tab"));

    // Folding it again drops the detail.
    QTest::mouseClick(row("test (ubuntu)"), Qt::LeftButton);
    EXPECT_EQ(tab->detail("test (ubuntu)"), nullptr);
}

// A log line longer than the card is wide, with no space to break at, wraps
// inside the card and leaves the re-run and ↗ buttons in view.
TEST_F(ChecksTabViewTest, ALongLogLineWrapsInsideItsCard)
{
    // The run of 240 x's offers no place to break, so wrapping at spaces alone would leave the
    // line wider than the card.
    const QString path = QStringLiteral("/home/runner/work/app/app/") + QString(240, u'x') + QStringLiteral(".rs");
    const QByteArray log = "2026-01-01T11:58:00.0000000Z ##[error]no such file " + path.toUtf8() + "\n";
    // Set after the constructor's route for the same path; the single log line expected below
    // comes from this reply.
    apiStandIn().route("GET", runPath("/actions/jobs/", 11) + "/logs", StandInReply{200, {}, log});
    show(pushable, pr);
    ASSERT_TRUE(detailsRead());
    QApplication::processEvents();

    // A scroll area widens its column to this, which would push the buttons out.
    EXPECT_LE(view->minimumSizeHint().width(), view->width());
    QWidget* build = card("build");
    EXPECT_LE(build->width(), view->width());
    for (const char* name : {"rerun", "openOnGitHub"}) {
        QWidget* button = build->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        // A button's own geometry is relative to its parent, so its corner is mapped into the view
        // before asking whether the whole rectangle lies inside.
        const QRect shown(button->mapTo(view, QPoint(0, 0)), button->size());
        EXPECT_TRUE(view->rect().contains(shown)) << name;
    }
    QWidget* logBox = build->findChild<QWidget*>(QStringLiteral("logBox"));
    ASSERT_NE(logBox, nullptr);
    EXPECT_LE(logBox->geometry().right(), build->width());
    const QList<TextBlock*> lines = logBox->findChildren<TextBlock*>(QStringLiteral("logLine"));
    // However many rows it wraps to, the log line stays one block.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first()->text().endsWith(QStringLiteral(".rs")));
    EXPECT_GT(lines.first()->height(), 2 * lines.first()->fontMetrics().height()) << "the line wraps";
}

// A click handler that deleted its own row would return into a destroyed object. The row must
// therefore leave the view at once but live until its deferred delete runs. The QPointer shows
// which of the two has happened, as it turns null when the row is destroyed.
TEST_F(ChecksTabViewTest, ARowWhoseClickRebuildsTheTabOutlivesItsOwnClick)
{
    show(pushable, pr);
    ASSERT_TRUE(detailsRead());
    QApplication::processEvents();
    const auto rowOf = [&] {
        return view->findChild<QWidget*>(QStringLiteral("check:test (ubuntu)"))
            ->findChild<BoxRow*>(QStringLiteral("row"));
    };
    QPointer<BoxRow> clicked = rowOf();
    ASSERT_TRUE(clicked);

    QTest::mouseClick(clicked, Qt::LeftButton);
    ASSERT_TRUE(clicked) << "the click rebuilt the tab under the row it was delivered to";
    // The old row is out of the view's tree, so the lookup further down can find only the new one.
    EXPECT_FALSE(view->isAncestorOf(clicked));
    EXPECT_TRUE(tab->open().contains(QStringLiteral("test (ubuntu)")));
    // Deferred deletes aren't run by processEvents() here, so they are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(clicked);
    QApplication::processEvents();
    BoxRow* rebuilt = rowOf();
    ASSERT_TRUE(rebuilt);
    EXPECT_TRUE(rebuilt->isVisible());
}

// Either reason is enough alone: the first case has push on a closed pull request, the second an
// open one without push.
TEST_F(ChecksTabViewTest, AClosedPullRequestOrAUserWithoutPushGetsNoReRunOrFixIt)
{
    GHRepo readOnly = pushable;
    // The fixture's constructor filled the optional, so it can be dereferenced in this copy;
    // pushable itself stays as it was.
    readOnly.permissions->push = false;
    const struct {
        const char* name;
        GHRepo repo;
        Conversation item;
    } cases[] = {{"closed", pushable, conversation(5, QStringLiteral("closed"))}, {"no push", readOnly, pr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.repo, c.item);
        ASSERT_TRUE(detailsRead());
        QApplication::processEvents();
        EXPECT_EQ(view->findChild<StyledButton*>(QStringLiteral("rerunAll")), nullptr);
        EXPECT_EQ(view->findChild<StyledButton*>(QStringLiteral("rerun")), nullptr);
        EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("fixIt")), nullptr);
        // Only the actions go away: what was read about the failure is still shown.
        EXPECT_EQ(labels(card("build"), QStringLiteral("step")), QStringList{"Run tests"});
        // Must come before the next show(), which replaces the tab this view was built on.
        delete view;
    }
}

// The gate keeps the answer to the re-run request back, so the state in between can be examined
// for as long as the test needs. Opening it lets the request finish.
TEST_F(ChecksTabViewTest, ACheckBeingReRunShowsSoAndHoldsBackReRunAll)
{
    StandInGate gate;
    apiStandIn()
        .route("POST", runPath("/actions/jobs/", 11) + "/rerun", StandIn::json(201, QJsonObject{}))
        .holdUntil(gate);
    show(pushable, pr);
    ASSERT_TRUE(detailsRead());
    QApplication::processEvents();
    QTest::mouseClick(card("build")->findChild<StyledButton*>(QStringLiteral("rerun")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(labels(card("build")).contains("re-running"));
    EXPECT_EQ(card("build")->findChild<StyledButton*>(QStringLiteral("rerun")), nullptr);
    // The button for all of them stays in place but is disabled while one re-run is under way,
    // whereas build's own button is gone.
    EXPECT_FALSE(view->findChild<StyledButton*>(QStringLiteral("rerunAll"))->isEnabled());
    EXPECT_NE(card("lint")->findChild<StyledButton*>(QStringLiteral("rerun")), nullptr) << "other cards stay usable";
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return model.overlays().toast() == QStringLiteral("Re-running build"); }));
    // The tab runs on the test's clock, so time it has to wait passes only when moved by hand.
    // Without this step, a delay before build leaves rerunning() would not run out.
    clock.advance(3000);
    ASSERT_TRUE(waitUntil([&] { return tab->rerunning().isEmpty(); }));
    QApplication::processEvents();
    EXPECT_TRUE(view->findChild<StyledButton*>(QStringLiteral("rerunAll"))->isEnabled());
}

TEST_F(ChecksTabViewTest, BeforeTheChecksLoadAndWithoutAnyItSaysSo)
{
    show(pushable, pr);
    // The last argument says whether the checks have loaded, and it wins over the list: nine
    // checks are passed in, yet no card or box may show.
    tab->setPage(pushable, pr, pull, checks, false);
    EXPECT_TRUE(labels(view).contains("Loading checks…"));
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("failure:build")), nullptr);
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("otherChecks")), nullptr);
    tab->setPage(pushable, pr, pull, {}, true);
    // Comparing the whole list means this line is the view's sole label. It is read with no events
    // processed in between, so the view has to follow setPage() at once and take the old widgets
    // out of its tree.
    EXPECT_EQ(labels(view), QStringList{"No checks ran on this pull request."});
}

}
}
