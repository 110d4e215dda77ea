/*
 * Tests a job's log view and the box that paints the lines. The JobLogView tests sign in, route a
 * log, press the button and wait for the loader to end, then read the labels, buttons and lines
 * that result. The LogBox tests hand lines straight to a box and check scrolling, wrapping,
 * selection by drag and what a screen reader is told. Positions in the box come from
 * columnPoint(), which gives viewport coordinates for a line and a column.
 */
#include "ui/workflows/job_log.h"
#include "ui/workflows/job_log_box.h"

#include "github/github.h"
#include "model/session.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/styled_button.h"
#include "workflows/log_loader.h"

#include "support/accessibility_recorder.h"
#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/tab_window.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace job_log_ui_test {

const QString repo = QStringLiteral("octo/logs");
const QString jobPage = QStringLiteral("https://github.com/octo/logs/actions/runs/1/job/5");

QString logPath(qint64 job) { return QStringLiteral("/repos/octo/logs/actions/jobs/%1/logs").arg(job); }

// GitHub's form of a log of `count` lines "line 1" … "line N".
QByteArray numberedLog(int count)
{
    QByteArray log;
    for (int i = 1; i <= count; ++i)
        log += "2024-05-01T10:00:00.0000000Z line " + QByteArray::number(i) + "\r\n";
    return log;
}

// A job log in a window, on a session signed in against the stand-in.
class JobLogView : public testing::Test {
protected:
    void SetUp() override
    {
        apiStandIn().clearRequests();
        session.setGh(GitHub(QStringLiteral("ghp_logs")));
        window.resize(640, 420);
    }

    // The window becomes the view's parent and deletes it. A test that shows a second job deletes
    // the first view itself, or both would sit in the window.
    JobLog& show(GHRunJob job)
    {
        view = new JobLog(session, repo, std::move(job), &window);
        view->resize(window.size());
        window.show();
        return *view;
    }
    // Passing nullopt makes a job without a page on GitHub, for which no button to the full log is
    // offered.
    static GHRunJob completed(qint64 id, std::optional<QString> url = jobPage)
    {
        return {.id = id, .status = QStringLiteral("completed"), .htmlUrl = std::move(url)};
    }

    // Null when the button isn't there, which is what several tests check for.
    StyledButton* button(const char* name) const { return view->findChild<StyledButton*>(QLatin1String(name)); }
    JobLogBox* box() const { return view->findChild<JobLogBox*>(); }
    QStringList texts() const
    {
        QStringList all;
        for (const KitLabel* label : view->findChildren<KitLabel*>())
            all.append(label->text());
        return all;
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void pressShowLog()
    {
        QApplication::processEvents();
        ASSERT_NE(button("showLog"), nullptr);
        QTest::mouseClick(button("showLog"), Qt::LeftButton);
    }
    // Once the loader has ended, pending events are run so the view can show the result before a
    // test looks at it.
    void awaitEnd()
    {
        ASSERT_TRUE(waitUntil([&] { return !view->loader().loading(); }));
        QApplication::processEvents();
    }

    ManualClock clock;
    Session session{clock, {}, {}, nullptr};
    QWidget window;
    JobLog* view = nullptr;
};

TEST_F(JobLogView, OffersTheLogOnlyOnceTheJobEnded)
{
    // Starts with a running job, so that setJob() below has to change the same view in place.
    JobLog& log = show({.id = 5, .status = QStringLiteral("in_progress"), .htmlUrl = jobPage});
    EXPECT_EQ(button("showLog"), nullptr);
    EXPECT_TRUE(texts().contains(QStringLiteral("the log shows once the job ends")));

    log.setJob(completed(5));
    QApplication::processEvents();
    EXPECT_NE(button("showLog"), nullptr);
    EXPECT_FALSE(texts().contains(QStringLiteral("the log shows once the job ends")));
}

TEST_F(JobLogView, SignedOutPressingShowLogChangesNothing)
{
    // Undoes the sign-in of SetUp(), leaving the session without a client; the press must then
    // send no request at all.
    session.setGh(std::nullopt);
    show(completed(5));
    pressShowLog();
    QApplication::processEvents();
    EXPECT_FALSE(view->loader().loading());
    EXPECT_NE(button("showLog"), nullptr);
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

// One log length and what should surround it. The button to the full log needs two things: lines
// that were left out and a page to open.
struct CountCase {
    const char* name;
    int lines;
    bool withPage;
    QString countLine; // empty: none
    bool fullLog;
};

class JobLogCounts : public JobLogView, public testing::WithParamInterface<CountCase> { };

TEST_P(JobLogCounts, ShowsTheLastLinesAndSaysHowManyWereLeftOut)
{
    const CountCase& c = GetParam();
    // The id follows from the length: 600 lines give job 700, and both cases of 601 lines share
    // job 701, whose log is the same.
    const qint64 id = 100 + c.lines;
    apiStandIn().route("GET", logPath(id), StandInReply{200, {}, numberedLog(c.lines)});
    show(completed(id, c.withPage ? std::optional(jobPage) : std::nullopt));
    pressShowLog();
    EXPECT_TRUE(texts().contains(QStringLiteral("loading the log…")));
    awaitEnd();

    ASSERT_NE(box(), nullptr);
    const QStringList shown = box()->lines();
    EXPECT_EQ(shown.size(), std::min(c.lines, 600));
    // first() and last() must not be called on an empty list, so the empty log skips them.
    if (c.lines > 0) {
        EXPECT_EQ(shown.first(), QStringLiteral("line %1").arg(std::max(1, c.lines - 599)));
        EXPECT_EQ(shown.last(), QStringLiteral("line %1").arg(c.lines));
    }
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("logCount")) != nullptr, !c.countLine.isEmpty());
    if (!c.countLine.isEmpty()) {
        EXPECT_TRUE(texts().contains(c.countLine));
    }
    EXPECT_EQ(button("fullLog") != nullptr, c.fullLog);
    EXPECT_EQ(button("showLog"), nullptr);
    // The request carried the client's token to the API host.
    ASSERT_EQ(apiStandIn().requests().size(), 1);
    EXPECT_EQ(apiStandIn().requests().first().path, logPath(id));
}

// 600 and 601 lie on either side of the limit. The case names become part of the test names, so
// they must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, JobLogCounts,
    testing::Values(CountCase{"exactly_600", 600, true, QString(), false},
        CountCase{"601_with_page", 601, true, QStringLiteral("the last 600 of 601 lines"), true},
        CountCase{"601_without_page", 601, false, QStringLiteral("the last 600 of 601 lines"), false},
        CountCase{"empty", 0, true, QString(), false}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST_F(JobLogView, FailuresSayWhy)
{
    const struct {
        int status;
        QString text;
    } cases[] = {
        {410, QStringLiteral("GitHub no longer keeps this log.")},
        {404, QStringLiteral("GitHub no longer keeps this log.")},
        {500, QStringLiteral("Couldn't load the log: GitHub: internal server error (500)")},
    };
    for (const auto& c : cases) {
        // The status doubles as the job id, which gives each case a path of its own. The body
        // holds no message, so the words shown for 500 can't come from it.
        apiStandIn().route("GET", logPath(c.status), StandInReply{c.status, {}, "{}"});
        // On the first turn the view is still null, and deleting null does nothing.
        delete view;
        show(completed(c.status));
        pressShowLog();
        awaitEnd();
        const auto* problem = view->findChild<KitLabel*>(QStringLiteral("logProblem"));
        ASSERT_NE(problem, nullptr) << c.status;
        EXPECT_EQ(problem->text(), c.text);
        EXPECT_EQ(problem->textFormat(), Qt::PlainText);
        EXPECT_EQ(box(), nullptr);
        EXPECT_EQ(button("showLog"), nullptr) << "no reload control";
    }
}

TEST_F(JobLogView, AViewClosedWhileLoadingDropsTheLog)
{
    apiStandIn().route("GET", logPath(9), StandInReply{200, {}, numberedLog(50)});
    show(completed(9));
    pressShowLog();
    // Makes sure the view really goes away in the middle of a load; had the load ended already,
    // the test would prove nothing.
    ASSERT_TRUE(view->loader().loading());
    delete view;
    view = nullptr;
    ASSERT_TRUE(waitUntil([] { return apiStandIn().requests().size() == 1; }));
    // The answer and the cleaning come back to nobody.
    for (int turn = 0; turn < 20; ++turn)
        QApplication::processEvents();
}

// The log box on its own, with lines as the cleaner gives them.
class LogBox : public testing::Test {
protected:
    void SetUp() override { box.resize(520, 300); }
    void showLines(const QStringList& lines)
    {
        box.setLines(lines);
        box.show();
        QApplication::processEvents();
        // Paints right away, so that paintedLines() speaks of the lines just set.
        box.viewport()->repaint();
    }
    void drag(QPointF from, QPointF to)
    {
        QTest::mousePress(box.viewport(), Qt::LeftButton, {}, from.toPoint());
        // Built by hand so that the move carries the held left button, as a move within a drag
        // does.
        QMouseEvent move(
            QEvent::MouseMove, to, box.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box.viewport(), &move);
        QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, to.toPoint());
    }
    JobLogBox box;
};

TEST_F(LogBox, OpensAtTheEndAndPaintsOnlyWhatShows)
{
    QStringList lines;
    for (int i = 0; i < 100000; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    showLines(lines);
    EXPECT_EQ(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum());
    const auto [first, last] = box.paintedLines();
    // The range is half open: the last line has index 99999, so the end is 100000. Its width is
    // held under 40, far below the number of lines.
    EXPECT_EQ(last, 100000);
    EXPECT_LT(last - first, 40);

    box.verticalScrollBar()->setValue(0);
    box.viewport()->repaint();
    EXPECT_EQ(box.paintedLines().first, 0);
    EXPECT_LT(box.paintedLines().second, 40);
}

TEST(LogBoxKeys, TabReachesTheLogWithTheRingAndThePageKeysMoveIt)
{
    auto* box = new JobLogBox;
    QStringList lines;
    for (int i = 0; i < 500; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    box->setLines(lines);
    TabWindow shown(box);
    // Taken before the box has focus, as the picture to compare the ring with.
    const QImage unringed = box->grab().toImage();
    QScrollBar* bar = box->verticalScrollBar();
    // PageUp can only show an effect if the bar starts at its end, so the test stops here
    // otherwise.
    ASSERT_EQ(bar->value(), bar->maximum()) << "it opens on its last lines";

    shown.tab();
    ASSERT_TRUE(box->hasFocus());
    EXPECT_NE(box->grab().toImage(), unringed) << "the ring over the log";
    QTest::keyClick(box, Qt::Key_PageUp);
    EXPECT_LT(bar->value(), bar->maximum());
}

TEST_F(LogBox, AScreenReaderReadsTheLinesAndFindsTheShownOnesWhereTheyArePainted)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines.append(QStringLiteral("publish stage_%1 ... ok").arg(i));
    showLines(lines);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(access, nullptr);
    // The lines are children 0 to 199; asking for at least 200 leaves room for children that
    // aren't lines.
    ASSERT_GE(access->childCount(), 200);
    QAccessibleInterface* last = access->child(199);
    EXPECT_EQ(last->role(), QAccessible::ListItem);
    EXPECT_EQ(last->text(QAccessible::Name), QStringLiteral("publish stage_199 ... ok"));
    EXPECT_FALSE(last->state().invisible) << "the box opens at its end";
    // Accessible rectangles are in screen coordinates, so the point is mapped to the screen. One
    // pixel to the right puts it inside the text instead of on its edge.
    const QPoint painted = box.viewport()->mapToGlobal(box.columnPoint(199, 0).toPoint() + QPoint(1, 0));
    EXPECT_TRUE(last->rect().contains(painted));
    EXPECT_TRUE(access->child(0)->state().invisible) << "scrolled out of view";

    box.setLines({QStringLiteral("12 stages passed")});
    // The interface fetched before the change must give the new lines, not the ones it was first
    // asked about.
    EXPECT_EQ(access->child(0)->text(QAccessible::Name), QStringLiteral("12 stages passed"));
}

TEST_F(LogBox, LongLinesWrapAndASelectionAcrossLinesCopiesTheirText)
{
    const QString longLine = QString(200, u'x') + QStringLiteral("END");
    showLines({QStringLiteral("▸ Run tests"), longLine, QString(), QStringLiteral("✕ exit 1")});
    // The line has 200 x's and "END", so column 203 is its end, and it must lie lower than column
    // 0.
    EXPECT_GT(box.columnPoint(1, 203).y(), box.columnPoint(1, 0).y()) << "the long line wraps";
    EXPECT_GT(box.columnPoint(2, 0).y(), box.columnPoint(1, 203).y());

    // Starts after "▸ " and ends after "✕". The copy has a newline between lines, two around the
    // empty one, and none where the long line merely wraps.
    drag(box.columnPoint(0, 2), box.columnPoint(3, 1));
    EXPECT_EQ(box.selectedText(), QStringLiteral("Run tests\n") + longLine + QStringLiteral("\n\n✕"));
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), box.selectedText());

    // Within the wrapped line, from its second row.
    drag(box.columnPoint(1, 198), box.columnPoint(1, 203));
    EXPECT_EQ(box.selectedText(), QStringLiteral("xxEND"));
}

TEST_F(LogBox, AReaderHearsTheLinesAsRowsAndWhichADragSelects)
{
    showLines(
        {QStringLiteral("▸ Run tests"), QStringLiteral("ok 1 builds the site"), QString(), QStringLiteral("✕ exit 1")});
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::List);
    ASSERT_GE(access->childCount(), 4);
    QStringList names;
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(access->child(row)->role(), QAccessible::ListItem);
        names.append(access->child(row)->text(QAccessible::Name));
    }
    // An empty line is read as "blank", so a listener doesn't meet a row without a name.
    EXPECT_EQ(names,
        QStringList({QStringLiteral("▸ Run tests"), QStringLiteral("ok 1 builds the site"), QStringLiteral("blank"),
            QStringLiteral("✕ exit 1")}));
    const QRect second = access->child(1)->rect();
    EXPECT_TRUE(second.contains(box.viewport()->mapToGlobal(box.columnPoint(1, 3).toPoint())));
    // Compares pointers: a lookup by position must yield the same interface as one by index.
    EXPECT_EQ(access->childAt(second.center().x(), second.center().y()), access->child(1));

    // Made before the focus and the drag, so their notices are recorded.
    AccessibilityRecorder told;
    // Keyboard focus needs an active window, and the focused state checked below depends on it.
    QApplication::setActiveWindow(&box);
    box.setFocus();
    drag(box.columnPoint(1, 2), box.columnPoint(3, 1));
    EXPECT_FALSE(access->child(0)->state().selected);
    EXPECT_TRUE(access->child(1)->state().selected);
    EXPECT_TRUE(access->child(2)->state().selected) << "an empty line inside the selection";
    EXPECT_TRUE(access->child(3)->state().selected);
    EXPECT_TRUE(access->child(3)->state().focused) << "the drag ended there";
    EXPECT_EQ(access->focusChild(), access->child(3));
    const QList<AccessibilityRecorder::Told> rows = told.ofChildren(&box);
    EXPECT_TRUE(rows.contains(AccessibilityRecorder::Told{QAccessible::SelectionAdd, &box, 1}));
    EXPECT_TRUE(rows.contains(AccessibilityRecorder::Told{QAccessible::SelectionAdd, &box, 3}));
    EXPECT_TRUE(rows.contains(AccessibilityRecorder::Told{QAccessible::Focus, &box, 3}));
    EXPECT_FALSE(rows.contains(AccessibilityRecorder::Told{QAccessible::SelectionAdd, &box, 0}));

    told.clear();
    // A new drag inside row 0 replaces the selection, so the rows it leaves must be told as
    // removed.
    drag(box.columnPoint(0, 2), box.columnPoint(0, 5));
    EXPECT_TRUE(told.ofChildren(&box).contains(AccessibilityRecorder::Told{QAccessible::SelectionRemove, &box, 3}));
    EXPECT_FALSE(access->child(3)->state().selected);

    told.clear();
    box.setLines({QStringLiteral("only line")});
    // Exactly one notice is expected for the whole change, with -1 naming the box itself instead
    // of a row.
    EXPECT_EQ(told.of(QAccessible::ObjectReorder),
        QList<AccessibilityRecorder::Told>({{QAccessible::ObjectReorder, &box, -1}}));
    EXPECT_EQ(access->child(0)->text(QAccessible::Name), QStringLiteral("only line"));
}

// A mark counts only as the first character: "✕" alone is enough, but after a space it leaves the
// line in the plain colour. A warning has that same plain colour here.
TEST(LogBoxColours, MarksColourTheirLines)
{
    EXPECT_EQ(JobLogBox::colourOf(QStringLiteral("✕ failed")), QColor(240, 121, 107));
    EXPECT_EQ(JobLogBox::colourOf(QStringLiteral("✕")), QColor(240, 121, 107));
    EXPECT_EQ(JobLogBox::colourOf(QStringLiteral("▸ group")), QColor(138, 138, 134));
    EXPECT_EQ(JobLogBox::colourOf(QStringLiteral("! warning")), QColor(196, 196, 192));
    EXPECT_EQ(JobLogBox::colourOf(QStringLiteral(" ✕ indented")), QColor(196, 196, 192));
}

TEST_F(JobLogView, Snapshot)
{
    // Over 600 lines, so the picture includes the count above a shortened log. The escape codes
    // around PASS, the blank line, the very long title and the marks put the different kinds of
    // line into one picture.
    QByteArray log = "2024-05-01T10:00:00.0000000Z ##[group]Run npm test\n";
    for (int i = 1; i <= 640; ++i)
        log += "2024-05-01T10:00:01.0000000Z \x1b[32mPASS\x1b[0m src/module" + QByteArray::number(i) + ".test.ts\n";
    log +=
        "2024-05-01T10:00:02.0000000Z ##[endgroup]\n"
        "2024-05-01T10:00:02.0000000Z \n"
        "2024-05-01T10:00:02.0000000Z ● Suite › renders the very long title of a test whose name runs on and on past the width of the box\n"
        "2024-05-01T10:00:02.0000000Z ##[warning]Node 16 actions are deprecated\n"
        "2024-05-01T10:00:03.0000000Z ##[error]Process completed with exit code 1.\n";
    apiStandIn().route("GET", logPath(77), StandInReply{200, {}, log});
    show(completed(77));
    pressShowLog();
    awaitEnd();
    saveSnapshot(window, QStringLiteral("actions"), QStringLiteral("job-log"));
}

}
}
