#include "app/main_view.h"

#include <gtest/gtest.h>

namespace {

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

}
