/*
 * Chooses between a centred and a shifted search field, then fits the tabs into the gap that
 * leaves.
 */
#include "ui/shell/top_bar_layout.h"

#include <algorithm>

TopBarLayout TopBarLayout::of(double barWidth, double leftWidth, double navWidth, double toolWidth)
{
    const double w = barWidth;
    const double right = navWidth + 20 + toolWidth + 18;
    const double room = 2 * (w / 2 - std::max(right, leftWidth) - 24);
    TopBarLayout layout;
    if (room >= 300) {
        layout.searchWidth = std::min(room, 340.0);
    } else {
        // With widths 1320, 400, 400 and 120, `right` is 558 and `room` 156, so the field gets
        // 1320 - 558 - 400 - 48 = 314, offset -79.
        layout.searchWidth = std::max(std::min(w - right - leftWidth - 48, 340.0), 160.0);
        layout.searchOffset = leftWidth + 24 + layout.searchWidth / 2 - w / 2;
    }
    const double searchRight = w / 2 + layout.searchOffset + layout.searchWidth / 2;
    const double toolsLeft = w - 18 - toolWidth;
    double nav = (searchRight + toolsLeft) / 2;
    nav = std::max(nav, searchRight + 20 + navWidth / 2);
    nav = std::min(nav, toolsLeft - 20 - navWidth / 2);
    layout.navCenter = nav;
    return layout;
}
