#include "app/main_view.h"
#include "app/panel_resize_handle.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace main_view_panel_test {

TEST(MainViewPanel, ThePanelTakesThePersonsWidthWithinTheRoomTheCardLeaves)
{
    struct Case {
        double content;
        double saved;
        MainView::PanelFit fit;
    } cases[] = {
        {1124, 360, {300, true}}, // the window's least width
        {1309, 600, {300, true}},
        {1310, 360, {360, false}},
        {1310, 500, {360, false}}, // shown smaller, the choice kept
        {1600, 100, {300, false}},
        {1600, 420.4, {420, false}},
        {2400, 900, {640, false}},
    };
    for (const Case& c : cases) {
        const MainView::PanelFit fit = MainView::panelFit(c.content, c.saved);
        EXPECT_EQ(fit.width, c.fit.width) << c.content << " " << c.saved;
        EXPECT_EQ(fit.tight, c.fit.tight) << c.content << " " << c.saved;
    }
}

TEST(MainViewPanel, ADragMovesTheLeadingEdgeWithinTheLeastAndTheLimit)
{
    struct Case {
        double from;
        double translation;
        double limit;
        int width;
    } cases[] = {
        {400, 30, 640, 370}, // to the right: narrower
        {400, -100, 640, 500}, // to the left: wider
        {400, -1000, 450, 450}, // stops at the limit
        {400, 500, 640, 300}, // and at the least
        {360, -0.5, 640, 361}, // halves round away from zero
        {360, 0.4, 640, 360}, {300, -50, 300, 300}, // a window with no room to give
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelResizeHandle::draggedWidth(c.from, c.translation, c.limit), c.width)
            << c.from << " " << c.translation << " " << c.limit;
    EXPECT_EQ(MainView::panelLimit(1400), 450);
    EXPECT_EQ(MainView::panelLimit(1590), 640);
    EXPECT_EQ(MainView::panelLimit(2400), 640);
}

} // namespace main_view_panel_test
} // namespace
