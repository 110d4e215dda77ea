/*
 * Checks that a tall view inside a scroll area is told which part of it shows. The follower
 * watches the area and the view, and reports a top and a height in the view's own coordinates
 * through setVisiblePart. The test scrolls, grows what stands above the view and resizes the area,
 * waiting each time for the expected pair.
 */
#include "support/qt_printers.h"

#include "support/wait.h"
#include "ui/kit/visible_part.h"

#include <QApplication>
#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace visible_part_ui_test {

using Part = std::pair<double, double>;

class LongView : public QWidget, public VisiblePart {
public:
    void setVisiblePart(double top, double height) override { shown = {top, height}; }
    // No report carries a height of -1, so this start value marks a view that has not been told
    // anything.
    Part shown{-1, -1};
};

QWidget* fixed(int height)
{
    auto* widget = new QWidget;
    widget->setFixedHeight(height);
    return widget;
}

// A page column: a card, then a section whose header stands above the long view.
TEST(VisiblePartFollower, TheViewLearnsWhatShowsAfterScrollsAndEveryMoveAboveIt)
{
    QScrollArea outer;
    outer.resize(300, 200);
    outer.setWidgetResizable(true);
    outer.setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    QWidget* card = fixed(100);
    auto* section = new QWidget;
    auto* inner = new QVBoxLayout(section);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    QWidget* header = fixed(30);
    auto* view = new LongView;
    view->setFixedHeight(1000);
    inner->addWidget(header);
    inner->addWidget(view);
    rows->addWidget(card);
    rows->addWidget(section);

    new VisiblePartFollower(&outer, view, *view);
    EXPECT_EQ(view->shown, Part(0, 0)) << "not inside the outer area yet: nothing shows";
    outer.setWidget(column);
    outer.show();
    const auto shows = [&](Part part) { return waitUntil([&] { return view->shown == part; }, 2000); };
    const auto shown = [&] { return testing::PrintToString(view->shown); };
    // The view starts 100 + 30 = 130 below the top of the page, so at scroll 0 the visible part
    // begins 130 above the view.
    EXPECT_TRUE(shows({-130, 200})) << shown();

    outer.verticalScrollBar()->setValue(400);
    // 400 scrolled less the 130 above gives 270. With the card at 250 it is 400 - 280 = 120, and
    // with the header at 80 it is 400 - 330 = 70.
    EXPECT_TRUE(shows({270, 200})) << shown();
    // What grows above the view moves it down under the same scroll.
    card->setFixedHeight(250);
    EXPECT_TRUE(shows({120, 200})) << shown();
    header->setFixedHeight(80);
    EXPECT_TRUE(shows({70, 200})) << shown();
    outer.resize(300, 320);
    EXPECT_TRUE(shows({70, 320})) << shown();
}

}
}
