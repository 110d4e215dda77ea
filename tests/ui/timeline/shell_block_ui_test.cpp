/*
 * Builds shell runs by hand, shows them in a ShellBlock and checks the text, selection,
 * accessibility and painting that come out. Lines go in through the run's append, and the block,
 * holding a pointer to that run, changes with it without being told by the test. The run is
 * therefore declared before the block or view, so that it is destroyed after it. Most checks rest
 * on two limits: a folded card shows the newest eight lines under a count of the others, and a run
 * keeps ShellRun::maxLines lines.
 */
#include "process/shell_run.h"
#include "pulls/timeline/agent_entries.h"
#include "ui/timeline/shell_block.h"
#include "ui/timeline/shell_block_output.h"
#include "ui/timeline/timeline_view.h"

#include "support/ui_snapshot.h"
#include "support/timeline_sample.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace shell_block_ui_test {

QByteArrayList numbered(int from, int to)
{
    QByteArrayList lines;
    for (int i = from; i <= to; ++i)
        lines << "line " + QByteArray::number(i);
    return lines;
}

// A run that ended 7 seconds after it started, with `lines` as its output.
std::unique_ptr<ShellRun> endedRun(const QByteArrayList& lines, int status)
{
    // The start is set 7 seconds back because finish() is given a status but no time, so the
    // length of the run has to come from the start.
    auto run =
        std::make_unique<ShellRun>(QStringLiteral("make test"), QString(), QDateTime::currentDateTimeUtc().addSecs(-7));
    run->append(lines);
    run->finish(status);
    return run;
}

void show(ShellBlock& block)
{
    // The height is taken from the size hint at the time of the call, so a test that folds or
    // expands the block calls this again before its picture. Handling the pending events lets
    // layout and painting happen first.
    block.resize(640, block.sizeHint().height());
    block.show();
    QApplication::processEvents();
}

TEST(ShellBlockPictures, FoldedExpandedAndCut)
{
    const QByteArrayList failing = numbered(1, 9)
        + QByteArrayList{
            "--- FAIL: TestParse (0.00s)", "src/a.c:3:5: error: expected ';'", "warning: unused", "Failed: 1"};
    const std::unique_ptr<ShellRun> run = endedRun(failing, 2);
    ShellBlock block(run.get());
    show(block);
    saveSnapshot(block, QStringLiteral("shell-block"), QStringLiteral("folded"));
    block.setExpanded(true);
    show(block);
    saveSnapshot(block, QStringLiteral("shell-block"), QStringLiteral("expanded"));

    const std::unique_ptr<ShellRun> wide = endedRun({QByteArray(300, 'x'), "short"}, 0);
    ShellBlock cut(wide.get());
    show(cut);
    saveSnapshot(cut, QStringLiteral("shell-block"), QStringLiteral("cut"));
}

// Presses at `from` and drags to `to`, each a row and a column of the shown text.
void drag(ShellBlockOutput& output, std::pair<int, qsizetype> from, std::pair<int, qsizetype> to)
{
    // columnPoint answers in the output's own coordinates, which are also those QTest sends to the
    // widget. The release comes at the place of the last move, so the selection ends there.
    const QPoint start = output.columnPoint(from.first, from.second).toPoint();
    const QPoint end = output.columnPoint(to.first, to.second).toPoint();
    QTest::mousePress(&output, Qt::LeftButton, {}, start);
    QTest::mouseMove(&output, end);
    QTest::mouseRelease(&output, Qt::LeftButton, {}, end);
}

TEST(ShellBlockOutputSelection, ADragSelectsTheLinesAndCtrlCCopiesThem)
{
    const std::unique_ptr<ShellRun> run = endedRun(numbered(1, 10) + QByteArrayList{QByteArray(300, 'x') + "END"}, 0);
    ShellBlock block(run.get());
    show(block);
    ShellBlockOutput& output = *block.output();
    // Folded: the omitted count, "line 4" … "line 10", the long line.
    drag(output, {0, 2}, {2, 4});
    EXPECT_EQ(output.selectedText(), QStringLiteral("3 more lines\nline 4\nline"));
    saveSnapshot(block, QStringLiteral("shell-block"), QStringLiteral("selected"));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&output, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("3 more lines\nline 4\nline"));

    // Reaching the "…" of a cut line takes the whole rest of it.
    const QString cut = output.shownLines().last();
    drag(output, {7, 5}, {8, 400});
    EXPECT_EQ(output.selectedText(), QStringLiteral("10\n") + cut);
    drag(output, {8, 0}, {8, 3});
    EXPECT_EQ(output.selectedText(), QStringLiteral("xxx"));

    // A click without a drag selects nothing; folding takes the selection away.
    QTest::mouseClick(&output, Qt::LeftButton, {}, output.columnPoint(1, 2).toPoint());
    EXPECT_EQ(output.selectedText(), QString());
    // A new selection is made first, so that the empty text below comes from the change of fold
    // and not from the click before.
    drag(output, {1, 0}, {2, 6});
    block.setExpanded(true);
    EXPECT_EQ(output.selectedText(), QString());
}

TEST(ShellBlockOutputSelection, ASelectionStaysOnItsLinesUntilOneOfThemIsNoLongerShown)
{
    ShellRun run(QStringLiteral("tail -f log"), QString(), QDateTime::currentDateTimeUtc());
    run.append(numbered(1, 12));
    ShellBlock block(&run);
    show(block);
    ShellBlockOutput& output = *block.output();
    // Folded, rows 7 and 8 are "line 11" and "line 12".
    drag(output, {7, 0}, {8, 7});
    ASSERT_EQ(output.selectedText(), QStringLiteral("line 11\nline 12"));
    run.append(numbered(13, 18));
    EXPECT_EQ(output.selectedText(), QStringLiteral("line 11\nline 12")) << "both still shown";
    run.append(numbered(19, 19));
    EXPECT_EQ(output.selectedText(), QString()) << "line 11 left the folded card";

    block.setExpanded(true);
    drag(output, {0, 0}, {1, 6});
    ASSERT_EQ(output.selectedText(), QStringLiteral("line 1\nline 2"));
    run.append(numbered(20, ShellRun::maxLines));
    EXPECT_EQ(output.selectedText(), QStringLiteral("line 1\nline 2")) << "the run keeps them";
    run.append(numbered(ShellRun::maxLines + 1, ShellRun::maxLines + 1));
    EXPECT_EQ(output.selectedText(), QString()) << "line 1 was let go";
}

TEST(ShellBlockOutputLines, AScreenReaderReadsTheShownLinesWhereTheyArePaintedAndTheNewOnesAsTheyCome)
{
    ShellRun run(QStringLiteral("ls"), QString(), QDateTime::currentDateTimeUtc());
    ShellBlock block(&run);
    block.setExpanded(true);
    run.append({"README.md", "package.json"});
    show(block);
    ShellBlockOutput& output = *block.output();
    // The interface is asked for once and read again after the later append, so its children must
    // follow the run's lines. Qt owns it, and the test must not delete it.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&output);
    ASSERT_NE(access, nullptr);
    ASSERT_EQ(access->childCount(), 2);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Output"));
    EXPECT_EQ(access->child(1)->role(), QAccessible::ListItem);
    EXPECT_EQ(access->child(1)->text(QAccessible::Name), QStringLiteral("package.json"));
    const QPoint second = output.columnPoint(1, 0).toPoint();
    EXPECT_TRUE(access->child(1)->rect().contains(output.mapToGlobal(second)));

    run.append({"src"});
    ASSERT_EQ(access->childCount(), 3);
    EXPECT_EQ(access->child(2)->text(QAccessible::Name), QStringLiteral("src"));
}

TEST(ShellBlockOutputLines, TheCardShowsTheNewestKeptLinesAsTheyArrive)
{
    ShellRun run(QStringLiteral("seq 2500"), QString(), QDateTime::currentDateTimeUtc());
    ShellBlock block(&run);
    block.setExpanded(true);
    show(block);
    // The spy is made after show(), so it counts height changes caused by the appended lines and
    // not those of the first layout.
    QSignalSpy grew(&block, &ShellBlock::heightChanged);
    // Ten batches of 250 make 2500 lines. The run keeps the newest 2000, which is why the first
    // one shown is 501.
    for (int from = 1; from <= 2500; from += 250)
        run.append(numbered(from, from + 249));
    const QStringList shown = block.shownLines();
    ASSERT_EQ(shown.size(), ShellRun::maxLines);
    EXPECT_EQ(shown.first(), QStringLiteral("line 501"));
    EXPECT_EQ(shown.last(), QStringLiteral("line 2500"));
    // Full, the card keeps its height while lines come and go.
    const qsizetype changes = grew.size();
    run.append(numbered(2501, 2600));
    EXPECT_EQ(grew.size(), changes);
    EXPECT_EQ(block.shownLines().last(), QStringLiteral("line 2600"));

    // The count covers kept lines alone: 2000 kept less 8 shown is 1992. The 600 lines already
    // dropped are not in it.
    block.setExpanded(false);
    EXPECT_EQ(block.shownLines(),
        QStringList({QStringLiteral("\u2026 1992 more lines"), "line 2593", "line 2594", "line 2595", "line 2596",
            "line 2597", "line 2598", "line 2599", "line 2600"}));
}

TEST(ShellBlockOutputLines, InAConversationOnlyTheRowsInViewArePaintedAndTheWheelIsLeftToThePage)
{
    ShellRun run(QStringLiteral("seq 2000"), QString(), TimelineSample::now);
    run.append(numbered(1, ShellRun::maxLines));
    TimelineView view;
    view.resize(860, 900);
    view.setNow(TimelineSample::now);
    view.setRecords(TimelineSample::conversation(3));
    view.setAgentEntries(agentEntries({&run}, std::nullopt));
    view.show();
    ShellBlock* block = view.shellBlock(shellEntry(&run).id);
    ASSERT_NE(block, nullptr);
    block->setExpanded(true);
    QApplication::processEvents();
    ASSERT_GT(block->height(), 20 * view.height()) << "the card is far taller than the view";

    QScrollBar* bar = view.verticalScrollBar();
    // From the middle of the page both ends of the card are out of view, so a first painted row
    // above 0 shows that the rows over the view were skipped.
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    // `last` is one past the last painted row, hence the `last - 1` below. Adding shownTop,
    // negative once the card's top has scrolled off, turns a row's place in the output into its
    // place in the viewport.
    const auto [first, last] = block->output()->paintedRows();
    EXPECT_GT(first, 0);
    EXPECT_LT(last - first, 80);
    // The rows painted are those the view shows.
    const int shownTop = block->output()->mapTo(view.viewport(), QPoint()).y();
    EXPECT_LE(block->output()->columnPoint(first, 0).y() + shownTop, 20);
    EXPECT_GE(block->output()->columnPoint(last - 1, 0).y() + shownTop, view.viewport()->height() - 20);

    // A turn of the wheel over the lines is left for the page to scroll by.
    const QPointF over(100, block->output()->columnPoint(first + 10, 0).y());
    // The event is one notch downwards and is sent straight to the output. Left unaccepted, it
    // shows that the output did not use it up.
    QWheelEvent wheel(
        over, block->output()->mapToGlobal(over), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(block->output(), &wheel);
    EXPECT_FALSE(wheel.isAccepted());
}

}
}
