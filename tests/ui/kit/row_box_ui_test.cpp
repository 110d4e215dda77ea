/*
 * Checks how the keyboard reaches and activates rows in a box shown in a window. Tab must skip the
 * row that only shows and land on the one that opens, whose ring is detected by comparing grabbed
 * images. Key presses then go to that row and are counted through its callback.
 */
#include "ui/kit/row_box.h"

#include "support/tab_window.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_row_marks.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace row_box_ui_test {

// A box of a row that only shows, then a row that opens something.
TEST(BoxRowTest, TabPassesARowThatOnlyShowsAndStopsOnOneThatOpensWithTheRing)
{
    int pressed = 0;
    auto* box = new RowBox(new KitLabel(QStringLiteral("jobs"), {}));
    auto* plain = new BoxRow(false, 40);
    plain->content()->addWidget(new KitLabel(QStringLiteral("build"), {}));
    auto* opening = new BoxRow(true, 40, [&pressed] { ++pressed; });
    ListRowMarks::markRow(opening);
    opening->content()->addWidget(new KitLabel(QStringLiteral("publish"), {}));
    box->content()->addWidget(plain);
    box->content()->addWidget(opening);
    TabWindow shown(box, {400, 200});
    // Grabbed before Tab, as the baseline: the focused row must differ from it and match it again
    // once focus leaves.
    const QImage unringed = opening->grab().toImage();

    shown.tab();
    ASSERT_TRUE(opening->hasFocus()) << "the keyboard is on "
                                     << (QApplication::focusWidget() ? "another widget" : "nothing");
    EXPECT_FALSE(plain->focusPolicy() & Qt::TabFocus);
    EXPECT_NE(opening->grab().toImage(), unringed) << "the ring over the row";
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(opening)->state().focused);

    QTest::keyClick(opening, Qt::Key_Return);
    QTest::keyClick(opening, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(opening, Qt::Key_Space);
    // Four keys are sent but 3 presses expected, so Return with Control must add none.
    QTest::keyClick(opening, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(pressed, 3);

    shown.field->setFocus();
    EXPECT_EQ(opening->grab().toImage(), unringed) << "the ring goes with the keyboard";
}

} // namespace row_box_ui_test
} // namespace
