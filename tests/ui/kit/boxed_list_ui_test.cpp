/*
 * Checks a boxed list inside a scrolling page: it grows to the height of its rows, leaves
 * scrolling to the page, and can be worked from the keyboard and by a screen reader. The fixture
 * fills the box with key and value rows, and some tests put in a model of their own that records
 * presses. After a change to the rows a test calls reload() and then settle(), because the new
 * height arrives through the layout. The box only borrows its model, so a test with a local one
 * gives the fixture's rows back before it ends.
 */
#include "ui/kit/boxed_list.h"

#include "support/ui_snapshot.h"
#include "ui/kit/key_value_rows.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/palette.h"

#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {
namespace boxed_list_ui_test {

// Numbered from 0, so pairs(3) ends with "key 2" and "value 2".
QList<KeyValueRows::Pair> pairs(int count)
{
    QList<KeyValueRows::Pair> made;
    for (int n = 0; n < count; ++n)
        made.append({QStringLiteral("key %1").arg(n), QStringLiteral("value %1").arg(n)});
    return made;
}

// Three rows that note which of them were pressed: rows that keep a
// selection, or rows that only open something, as a folder's files do.
class PressedRows final : public ListRows {
public:
    explicit PressedRows(bool selectable)
        : m_selectable(selectable)
    {
    }
    qsizetype count() const override { return 3; }
    QString key(qsizetype row) const override { return QString::number(row); }
    // The same for any width, so these rows stay as high as a key and value row of one line.
    double height(qsizetype, double) const override { return 36; }
    void paint(QPainter&, qsizetype, const RowPaintContext&) const override { }
    bool selectable(qsizetype) const override { return m_selectable; }
    bool clickable(qsizetype, int) const override { return true; }
    void activate(qsizetype row, int) override { pressed.append(row); }

    // The rows in the order they were pressed, with repeats kept, so a test can check a whole run
    // of keys at once.
    QList<qsizetype> pressed;

private:
    bool m_selectable;
};

// A box headed by a label, in a column under a 300-point block, in a page
// that scrolls.
class BoxedListTest : public ::testing::Test {
protected:
    BoxedListTest()
    {
        window.resize(480, 400);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        column->addWidget(scroll);
        auto* body = new QWidget;
        auto* rowsColumn = new QVBoxLayout(body);
        auto* block = new QWidget;
        block->setFixedHeight(300);
        rowsColumn->addWidget(block);
        // The box goes into the page's layout and is destroyed with the window, while the rows
        // stay a member of the fixture.
        box = new BoxedList(new KitLabel(QStringLiteral("heading"), {.size = 12.5, .colour = Palette::dim}));
        rows.setPairs(pairs(3));
        box->setRows(&rows);
        rowsColumn->addWidget(box);
        rowsColumn->addStretch(1);
        scroll->setWidget(body);
        window.show();
        QApplication::processEvents();
    }
    // Takes the model away while both it and the box are still alive.
    ~BoxedListTest() override { box->setRows(nullptr); }

    void settle()
    {
        // Layout requests go first, so that the resizes and paints they cause are handled by the
        // call after them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }

    // Declared before the window, so it is destroyed after the window and the box inside it.
    KeyValueRows rows;
    QWidget window;
    QScrollArea* scroll;
    BoxedList* box;
};

TEST_F(BoxedListTest, TabReachesItsFirstRowWithARingAndTheArrowsAndReturnPressTheRows)
{
    for (const bool selectable : {true, false}) {
        SCOPED_TRACE(selectable ? "rows that keep a selection" : "rows that only open something");
        PressedRows pressed(selectable);
        box->setRows(&pressed);
        // The first round leaves a selection behind; without this the second would not start from
        // the first row.
        box->setSelectedKey({});
        box->reload();
        settle();
        EXPECT_TRUE(box->focusPolicy() & Qt::TabFocus);
        // Taken before the focus arrives, as the picture to compare with both while the ring shows
        // and after it has gone.
        const QImage plain = box->grab().toImage();
        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(box->hasFocus());
        EXPECT_EQ(box->selectedRow(), 0);
        EXPECT_NE(box->grab().toImage(), plain) << "the ring on the first row";
        // A reader hears the keys on the first row: the header band comes before it.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(box);
        // Child 0 is the header, so row 0 is child 1.
        EXPECT_TRUE(list->child(1)->state().focused);
        EXPECT_TRUE(list->child(1)->state().focusable);
        // From row 0, Down and Return press row 1, Up and the keypad's Enter press row 0, then End
        // goes to row 2, Up to row 1, and Return presses it: 1, 0, 1.
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Up);
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Up);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(pressed.pressed, (QList<qsizetype>{1, 0, 1}));
        box->clearFocus();
        EXPECT_EQ(box->grab().toImage(), plain) << "the ring goes with the keyboard";
        // `pressed` dies at the end of this round, so the box must let go of it first.
        box->setRows(&rows);
    }
}

TEST_F(BoxedListTest, ThePageAroundBringsTheRowTheKeysMoveToIntoView)
{
    PressedRows pressed(false);
    box->setRows(&pressed);
    box->reload();
    settle();
    QScrollBar* bar = scroll->verticalScrollBar();
    // The page starts at its top, where the 300-point block and the box's 41 + 3 * 36 = 149 points
    // do not fit into 400, so the last row begins out of view.
    ASSERT_EQ(bar->value(), 0);
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_End);
    // The row's rectangle is in the box's own viewport, so it is rounded outwards to whole pixels
    // and moved into the page's viewport before the two are compared.
    const QRect last = box->rowRect(2).toAlignedRect().translated(box->viewport()->mapTo(scroll->viewport(), QPoint()));
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(scroll->viewport()->rect().contains(last)) << "the last row shows";
    box->setRows(&rows);
}

TEST_F(BoxedListTest, IsAsHighAsItsHeaderAndRowsAndGrowsWithThem)
{
    // The 40-point band and its rule, then three rows of 36.
    EXPECT_EQ(box->height(), 41 + 3 * 36);
    EXPECT_EQ(box->rowRect(0).top(), 41);
    saveSnapshot(window, QStringLiteral("kit"), QStringLiteral("boxed-list"));

    rows.setPairs(pairs(8));
    box->reload();
    settle();
    EXPECT_EQ(box->height(), 41 + 8 * 36);
    EXPECT_EQ(box->verticalScrollBar()->maximum(), 0) << "the box never scrolls itself";

    // A key too long for its column wraps and makes its row higher.
    rows.setPairs({{QStringLiteral("a key far too long for the column"), QStringLiteral("v")}});
    box->reload();
    settle();
    EXPECT_GT(box->rowRect(0).height(), 36);
    // A wrapped row may have a fractional height; the box rounds it up so that the row is not cut
    // off.
    EXPECT_EQ(box->height(), 41 + int(std::ceil(box->rowRect(0).height())));
}

TEST_F(BoxedListTest, TheWheelOverTheBoxIsLeftToThePageAroundIt)
{
    rows.setPairs(pairs(12));
    box->reload();
    settle();
    const QPointF at = box->rowRect(0).center();
    QWheelEvent wheel(at, box->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    // Sent directly, the event is handled before this returns and still belongs to the test, so
    // its accepted flag can be read. An ignored wheel event is what Qt passes on to the parent.
    QApplication::sendEvent(box->viewport(), &wheel);
    EXPECT_FALSE(wheel.isAccepted());
    EXPECT_EQ(box->rowRect(0).top(), 41) << "its rows stay put";
}

TEST_F(BoxedListTest, AReaderHearsTheHeaderThenEachRowByItsWords)
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(box);
    // The header and three rows.
    ASSERT_EQ(list->childCount(), 4);
    EXPECT_EQ(list->child(1)->role(), QAccessible::ListItem);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("key 0: value 0"));
    EXPECT_EQ(list->child(3)->text(QAccessible::Name), QStringLiteral("key 2: value 2"));
    // Unlike the pressable rows above, key and value rows offer nothing to do by keyboard.
    EXPECT_FALSE(list->child(1)->state().focusable) << "the box takes no keyboard focus";
}

}
}
