/*
 * Drives a painted list in a shown window through scrolling, keys, mouse and time, and checks what
 * it reports and what it asks of its rows. TableRows is the model behind it: the list asks it for
 * heights, parts, tips and menus, and it records which rows were painted when and which were
 * activated. The fixture joins the two and offers helpers that turn points of the viewport into
 * points of the window, where mouse events are sent. Waits and ticks run on the fixture's clock,
 * which moves when a test advances it. A test that changes the rows must call reload() before it
 * looks at the list again.
 */
#include "support/overlay_fixture.h"

#include "support/case_name.h"
#include "support/ui_snapshot.h"
#include "model/drop_state.h"
#include "ui/kit/fonts.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/surfaces.h"
#include "model/tip_state.h"

#include <QCursor>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>

namespace {
// Its own names, apart from the files compiled with it.
namespace painted_list_ui_test {

// A header of 20 points, then rows "a" to "l" of 30. Row "b" has a button in
// its right 40 points (part 1); row "c" shows an age that moves with time.
class TableRows : public ListRows {
public:
    struct Row {
        QString key;
        double height = 30;
        bool header = false;
    };

    TableRows()
    {
        // The header is row 0, so "a" is row 1 and "l" row 12.
        rows << Row{QStringLiteral("head"), 20, true};
        for (char letter = 'a'; letter <= 'l'; ++letter)
            rows << Row{QString(QLatin1Char(letter))};
    }

    qsizetype count() const override { return rows.size(); }
    QString key(qsizetype row) const override { return rows[row].key; }
    // The second argument is ignored, so the rows' tops can be worked out by hand.
    double height(qsizetype row, double) const override { return rows[row].height; }
    void paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const override
    {
        // Stamps the row with the time it was painted for. A row left out of a repaint keeps its
        // older stamp, which is how the tick test tells them apart.
        painted[rows[row].key] = context.now;
        const Row& shown = rows[row];
        if (!shown.header)
            Surfaces::rowSelection(painter, context.rect, context.selected);
        // A selected row gets no hover fill on top of its selection.
        if (context.hovered && !context.selected)
            Surfaces::fill(painter, context.rect, 5, Palette::white(0.05));
        painter.setFont(monoFont(shown.header ? 11 : 13));
        painter.setPen(shown.header ? Palette::faint : context.selected ? Palette::text : Palette::soft);
        painter.drawText(context.rect.adjusted(12, 0, -12, 0), Qt::AlignVCenter,
            shown.header ? QStringLiteral("WAITING ON YOU") : QStringLiteral("row ") + shown.key);
        if (shown.key == QLatin1String("b")) {
            const bool lit = context.hoveredPart == 1;
            Surfaces::outline(painter, buttonOf(context.rect), 6, Palette::white(lit ? 0.16 : 0.08));
            painter.setFont(monoFont(11.5));
            painter.setPen(lit ? Palette::text : Palette::dim);
            painter.drawText(buttonOf(context.rect), Qt::AlignCenter, QStringLiteral("…"));
        }
        if (shown.key == QLatin1String("c")) {
            painter.setPen(Palette::faint);
            painter.drawText(context.rect.adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignRight,
                context.now.toString(QStringLiteral("hh:mm:ss")));
        }
    }

    static QRectF buttonOf(const QRectF& rect)
    {
        // For row "b" at (6, 58), 188 by 30, this is (154, 62), 36 by 22. Painting, hit testing
        // and the tip's anchor share it, so what is seen and what reacts stay the same area.
        return QRectF(rect.right() - 40, rect.top() + 4, 36, rect.height() - 8);
    }
    // Part 0 stands for the row itself, also in rows that have no button. The rectangle and the
    // point must be in the same coordinates.
    int partAt(qsizetype row, const QRectF& rect, QPointF point) const override
    {
        return rows[row].key == QLatin1String("b") && buttonOf(rect).contains(point) ? 1 : 0;
    }
    bool selectable(qsizetype row) const override { return !rows[row].header; }
    bool clickable(qsizetype row, int) const override { return !rows[row].header; }
    // Key and part in one string: "b1" is the button of row "b", "b0" the row around it.
    void activate(qsizetype row, int part) override { activated << rows[row].key + QString::number(part); }
    RowTip tip(qsizetype row, int part, const QRectF& rect) const override
    {
        if (part == 1)
            return {QStringLiteral("the button"), std::nullopt, buttonOf(rect)};
        // The empty rectangle leaves the anchor to the list, which then takes the whole row.
        return {QStringLiteral("tip of ") + rows[row].key, QStringLiteral("Enter"), {}};
    }
    QString menuId(qsizetype row) const override { return QStringLiteral("menu:") + rows[row].key; }
    QList<DropItem> menu(qsizetype row) const override
    {
        // An empty menu means that no dropdown opens.
        if (rows[row].header)
            return {};
        DropItem open;
        open.title = QStringLiteral("Open ") + rows[row].key;
        return {open};
    }
    bool movesWithTime(qsizetype row) const override { return rows[row].key == QLatin1String("c"); }

    QList<Row> rows;
    QStringList activated;
    // Mutable because paint() is const and still has to leave its stamp.
    mutable QHash<QString, QDateTime> painted;
};

// The list in a shown window at (0, 0), 200 by 150 points, margins 4 above,
// 6 at the sides, 2 between rows and 10 below: the rows' tops are 4 (head),
// 26 (a), 58 (b) and so on 32 apart to 378 (l), the content 420 high.
class PaintedListTest : public OverlayFixture {
protected:
    PaintedListTest()
    {
        list = new PaintedList(&window);
        // Without a visible bar the viewport keeps the full 200 points of width, while the bar's
        // value and range still do the scrolling.
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setGeometry(0, 0, 200, 150);
        list->setMargins({.top = 4, .left = 6, .right = 6, .spacing = 2, .bottom = 10});
        list->setRows(&rows);
        // The list starts from the test clock's time, so painted stamps can be compared with
        // clock.now().
        list->setNow(clock.now());
        showWindow(); // the viewport takes its size on showing
    }

    int scroll() const { return list->verticalScrollBar()->value(); }
    void scrollTo(int value) { list->verticalScrollBar()->setValue(value); }
    // Takes a point of the viewport, not of the content. A miss gives a word, so that hits and
    // misses can share one column of the tables.
    QString keyAt(QPointF point) const
    {
        const std::optional<qsizetype> row = list->rowAt(point);
        return row ? rows.key(*row) : QStringLiteral("none");
    }
    QString selected() const { return list->selectedRow() ? rows.key(*list->selectedRow()) : QStringLiteral("none"); }
    // Mouse events are sent to the window, not to the viewport, so points have to be mapped first.
    QPoint inWindow(QPointF viewportPoint) const { return list->viewport()->mapTo(&window, viewportPoint.toPoint()); }
    void moveTo(QPointF viewportPoint)
    {
        QTest::mouseMove(window.windowHandle(), inWindow(viewportPoint));
        QApplication::processEvents();
    }

    TableRows rows;
    PaintedList* list = nullptr;
};

// The content height counts the spacing after the last row too: "l" ends at 408, then come 2 of
// spacing and 10 of margin, 420 in all. Less the view of 150, that leaves 270 to scroll.
TEST_F(PaintedListTest, KeepsRowTopsAsDataAndTheContentHeight)
{
    EXPECT_EQ(list->count(), 13);
    EXPECT_EQ(list->contentHeight(), 420);
    EXPECT_EQ(list->rowRect(*list->rowOfKey(QStringLiteral("l"))), QRectF(6, 378, 188, 30));
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 270);
}

struct HitCase {
    const char* name;
    int scroll;
    QPointF point;
    const char* key;
};

class PaintedListHits : public PaintedListTest, public ::testing::WithParamInterface<HitCase> { };

// The scroll position is added to the point, and a row holds its top and left edges but not its
// bottom and right ones. Scrolled by 100, y 0 is content 100, inside "c" (90 to 120); y 20 is 120,
// just past it.
TEST_P(PaintedListHits, FindsTheRowUnderAPoint)
{
    scrollTo(GetParam().scroll);
    EXPECT_EQ(keyAt(GetParam().point), QString::fromLatin1(GetParam().key));
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintedListHits,
    ::testing::Values(HitCase{"header", 0, {10, 5}, "head"}, HitCase{"header's last point", 0, {10, 23.9}, "head"},
        HitCase{"spacing under the header", 0, {10, 24}, "none"}, HitCase{"first row's top", 0, {10, 26}, "a"},
        HitCase{"left margin", 0, {3, 40}, "none"}, HitCase{"right margin", 0, {194, 40}, "none"},
        HitCase{"last point before the right margin", 0, {193.5, 40}, "a"}, HitCase{"scrolled", 100, {10, 0}, "c"},
        HitCase{"scrolled into spacing", 100, {10, 20}, "none"}, HitCase{"last row", 270, {10, 137}, "l"},
        HitCase{"bottom margin", 270, {10, 140}, "none"}, HitCase{"above the content", 0, {10, 2}, "none"}),
    CaseName());

struct ScrollCase {
    const char* name;
    int from;
    const char* key;
    int to;
};

class PaintedListScrolls : public PaintedListTest, public ::testing::WithParamInterface<ScrollCase> { };

// A row below the view ends up at its bottom edge, one above at its top edge: "d" ends at 152, so
// 2 is enough. Margins are not brought in, which is why "l" stops at 258 and not at 270. An
// unknown or empty key leaves the position alone.
TEST_P(PaintedListScrolls, ScrollsTheLeastDistanceToAKey)
{
    scrollTo(GetParam().from);
    list->scrollToKey(QString::fromLatin1(GetParam().key));
    EXPECT_EQ(scroll(), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintedListScrolls,
    ::testing::Values(ScrollCase{"in view", 0, "a", 0}, ScrollCase{"partly below", 0, "d", 2},
        ScrollCase{"below", 0, "e", 34}, ScrollCase{"last", 0, "l", 258}, ScrollCase{"above", 200, "b", 58},
        ScrollCase{"header above", 200, "head", 4}, ScrollCase{"unknown key", 200, "zz", 200},
        ScrollCase{"empty key", 200, "", 200}),
    CaseName());

struct KeyCase {
    const char* name;
    const char* from; // "" for no selection
    QList<Qt::Key> keys;
    const char* to;
    // Stays 0 when a key press leaves the selection where it was.
    int moves; // selectionMoved signals
};

class PaintedListKeys : public PaintedListTest, public ::testing::WithParamInterface<KeyCase> { };

TEST_P(PaintedListKeys, MovesTheSelectionOverSelectableRows)
{
    showWindow();
    list->setFocus();
    list->setSelectedKey(QString::fromLatin1(GetParam().from));
    list->scrollToKey(QString::fromLatin1(GetParam().from));
    // Made after the starting selection is set, so that it counts nothing but the moves made by
    // keys.
    QSignalSpy moved(list, &PaintedList::selectionMoved);
    for (Qt::Key key : GetParam().keys)
        press(key);
    EXPECT_EQ(selected(), QString::fromLatin1(GetParam().to));
    EXPECT_EQ(moved.count(), GetParam().moves);
    // The selection is always brought into view.
    const QRectF frame = list->rowRect(*list->selectedRow());
    // rowRect() follows the scrolling: "l" has its top at 378 in the content and at 120 when
    // scrolled to 258.
    EXPECT_GE(frame.top(), 0);
    EXPECT_LE(frame.bottom(), 150);
}

// The header takes no selection, so Up, Home and Page Up end at "a". Page Down goes four rows on,
// from "a" to "e".
INSTANTIATE_TEST_SUITE_P(Cases, PaintedListKeys,
    ::testing::Values(KeyCase{"down from none takes the first row, not the header", "", {Qt::Key_Down}, "a", 1},
        KeyCase{"up from none takes the last row", "", {Qt::Key_Up}, "l", 1},
        KeyCase{"up stops above the first row", "a", {Qt::Key_Up}, "a", 0},
        KeyCase{"down twice", "a", {Qt::Key_Down, Qt::Key_Down}, "c", 2},
        KeyCase{"down stops at the end", "l", {Qt::Key_Down}, "l", 0}, KeyCase{"end", "c", {Qt::Key_End}, "l", 1},
        KeyCase{"home", "e", {Qt::Key_Home}, "a", 1},
        KeyCase{"page down moves a screen less a row", "a", {Qt::Key_PageDown}, "e", 1},
        KeyCase{"page up stops at the first row", "c", {Qt::Key_PageUp}, "a", 1}),
    CaseName());

// The selection belongs to the key, not to the row number: "d" goes from row 4 to row 3 and stays
// selected.
TEST_F(PaintedListTest, KeepsTheSelectionByKeyAcrossReloadsAndActivatesItWithEnter)
{
    showWindow();
    list->setFocus();
    list->setSelectedKey(QStringLiteral("d"));
    rows.rows.removeAt(1); // "a" goes: "d" moves up a place
    list->reload();
    EXPECT_EQ(list->selectedRow(), 3);
    press(Qt::Key_Return);
    EXPECT_EQ(rows.activated, QStringList{QStringLiteral("d0")});

    // Now "d" itself goes. The selection is dropped and does not pass to a neighbour.
    rows.rows.removeAt(3);
    list->reload();
    EXPECT_EQ(list->selectedRow(), std::nullopt);
}

struct RangeCase {
    const char* name;
    int scroll;
    qsizetype first;
    // One past the last row in view.
    qsizetype end;
};

class PaintedListRanges : public PaintedListTest, public ::testing::WithParamInterface<RangeCase> { };

// A row counts as soon as a part of it shows. At 23 the header's last point is still in, at 25 it
// is out; the view then ends at 175, inside "e" (154 to 184), so the range is 1 to 6.
TEST_P(PaintedListRanges, TellsTheRowsInView)
{
    QSignalSpy changed(list, &PaintedList::visibleRangeChanged);
    scrollTo(GetParam().scroll);
    const std::pair<qsizetype, qsizetype> expected{GetParam().first, GetParam().end};
    EXPECT_EQ(list->visibleRange(), expected);
    // Scrolling to where the list already stands changes nothing, so there is no signal; a jump to
    // another range sends exactly one.
    if (GetParam().scroll == 0) {
        EXPECT_EQ(changed.count(), 0);
    } else {
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.first().at(0).value<qsizetype>(), GetParam().first);
        EXPECT_EQ(changed.first().at(1).value<qsizetype>(), GetParam().end);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintedListRanges,
    ::testing::Values(RangeCase{"top, a row cut at the bottom", 0, 0, 5},
        RangeCase{"the header scrolled just out", 25, 1, 6}, RangeCase{"a row's last point", 23, 0, 6},
        RangeCase{"the end", 270, 8, 13}),
    CaseName());

// At 2 the view runs from 2 to 152: the header still shows and "e", from 154, does not yet. At 30
// the header is gone and "e" is in.
TEST_F(PaintedListTest, ScrollingWithinTheSameRowsTellsNothing)
{
    QSignalSpy changed(list, &PaintedList::visibleRangeChanged);
    scrollTo(1);
    scrollTo(2);
    EXPECT_EQ(changed.count(), 0);
    scrollTo(30);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PaintedListTest, ShowsTheTipOfTheRowOrItsButtonAfterTheRest)
{
    showWindow();
    moveTo({20, 70}); // row "b", off its button
    // The wait is 450 ms, checked from both sides: nothing at 449, the tip one millisecond later.
    clock.advance(449);
    EXPECT_EQ(state.tip(), nullptr);
    clock.advance(1);
    ASSERT_NE(state.tip(), nullptr);
    EXPECT_EQ(state.tip()->text, QStringLiteral("tip of b"));
    EXPECT_EQ(state.tip()->shortcut, QStringLiteral("Enter"));
    EXPECT_EQ(state.tip()->anchor, QRectF(inWindow({6, 58}), QSizeF(188, 30)));

    // Going from the row to its button takes the row's tip away at once and starts a new wait,
    // though the row is the same.
    moveTo({170, 70}); // the button: its own tip, anchored to it
    EXPECT_EQ(state.tip(), nullptr);
    clock.advance(450);
    ASSERT_NE(state.tip(), nullptr);
    EXPECT_EQ(state.tip()->text, QStringLiteral("the button"));
    EXPECT_EQ(state.tip()->anchor, QRectF(QPointF(inWindow({0, 0})) + QPointF(154, 62), QSizeF(36, 22)));

    scrollTo(10); // content moved from under the pointer
    EXPECT_EQ(state.tip(), nullptr);
}

TEST_F(PaintedListTest, AListShownUnderARestingPointerHoversTheRowThere)
{
    // Shown under the pointer, the list is entered without a move.
    const QPointF at(20, 70); // row "b"
    // Sent straight to the viewport, with no mouse move, so the hover can come from the enter
    // event alone.
    QEnterEvent enter(at, inWindow(at), list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &enter);
    clock.advance(450);
    ASSERT_NE(state.tip(), nullptr);
    EXPECT_EQ(state.tip()->text, QStringLiteral("tip of b"));
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::PointingHandCursor);
}

// The press comes 200 ms into the wait and ends it; releasing the button does not begin another.
TEST_F(PaintedListTest, NoTipAfterAPressDuringTheWait)
{
    showWindow();
    moveTo({20, 100});
    clock.advance(200);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, inWindow({20, 100}));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, inWindow({20, 100}));
    clock.advance(1000);
    EXPECT_EQ(state.tip(), nullptr);
}

TEST_F(PaintedListTest, AClickActivatesThePartItWasPressedAndReleasedOn)
{
    showWindow();
    click(inWindow({20, 40})); // "a"
    click(inWindow({170, 70})); // "b"'s button
    // The two pairs that follow end on another row and on another part of the same row; neither
    // may activate anything.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, inWindow({20, 70}));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, inWindow({20, 100})); // pressed on b, let go on c
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, inWindow({20, 70}));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, inWindow({170, 70})); // row, then its button
    click(inWindow({10, 24})); // the spacing
    // The whole list is compared, so an extra activation fails the test as well as a missing one.
    EXPECT_EQ(rows.activated, (QStringList{QStringLiteral("a0"), QStringLiteral("b1")}));
}

TEST_F(PaintedListTest, ARightClickOpensTheRowsMenuInTheWindowsDropdown)
{
    showWindow();
    click(inWindow({20, 10}), Qt::RightButton); // the header has none
    EXPECT_EQ(state.dropdown(), nullptr);
    click(inWindow({20, 100}), Qt::RightButton);
    ASSERT_NE(state.dropdown(), nullptr);
    EXPECT_EQ(state.dropdown()->id, QStringLiteral("menu:c"));
    ASSERT_EQ(state.dropdown()->items.size(), 1);
    EXPECT_EQ(state.dropdown()->items[0].title, QStringLiteral("Open c"));
    // The right button opens the menu without activating the row.
    EXPECT_TRUE(rows.activated.isEmpty());
}

TEST_F(PaintedListTest, OneTickRepaintsOnlyTheRowsThatMoveWithTime)
{
    // The pointer rests off the list, also when the window shows again, and
    // the tip wait that the list's first showing under it began has run out:
    // no hover repaints a row, no wait is pending.
    moveTo({600, 500});
    // Moves the real cursor too, since showing the window again could otherwise enter the list
    // under it.
    QCursor::setPos(window.mapToGlobal(QPoint(600, 500)));
    clock.advance(1000);
    window.hide();
    // Set while hidden, so the rows' first paint on showing already carries this time.
    list->setNow(clock.now());
    list->tickEvery(1000);
    showWindow();
    QApplication::processEvents();
    const QDateTime shown = clock.now();
    EXPECT_EQ(clock.pendingCount(), 1); // the list's one tick, whatever its rows
    clock.advance(1000);
    QApplication::processEvents();
    EXPECT_EQ(rows.painted.value(QStringLiteral("c")), clock.now());
    // Row "a" keeps the stamp from the showing: the tick went by without repainting it.
    EXPECT_EQ(rows.painted.value(QStringLiteral("a")), shown);
    EXPECT_EQ(clock.pendingCount(), 1);

    window.hide();
    clock.advance(1000);
    EXPECT_EQ(clock.pendingCount(), 0); // a hidden list stops ticking
}

// The pointer rests on "d" (122 to 152) while "b" is selected, so the picture holds a selected, a
// hovered and a plain row at once.
TEST_F(PaintedListTest, Snapshot)
{
    list->resize(320, 230);
    list->setSelectedKey(QStringLiteral("b"));
    showWindow();
    moveTo({40, 130});
    saveSnapshot(*list, QStringLiteral("kit"), QStringLiteral("painted-list"));
}

}
}
