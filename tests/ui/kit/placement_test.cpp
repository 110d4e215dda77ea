/*
 * Pins down, in exact coordinates, where tips, dropdown panels and confirm cards open beside their
 * anchor. It is geometry alone, sizes in and an origin out, with no widget shown. For tips, area
 * first turns the window and an optional panel into left and right limits, which origin and
 * textWidthLimit then work within; dropdowns and cards take everything in one call. All three keep
 * 8 points to the window's edges where there is room, while the gap to the anchor is 6 for tips, 8
 * for cards and passed in for dropdowns.
 */
#include "ui/kit/confirm_placement.h"
#include "ui/kit/dropdown_placement.h"
#include "ui/kit/tip_placement.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace placement_test {

using namespace TipPlacement;

TEST(TipPlacement, OpensBelowWhenItFitsStrictlyElseAboveInsideTheWindow)
{
    const QSizeF layer(800, 600);
    const Area window = area(layer, std::nullopt);
    const QSizeF box(120, 24);
    // The first anchor ends at 120, so the box opens 6 lower at 126, and its x is the anchor's
    // centre 120 less half the box, 60. From 542 the box would run 568 to 592, the limit itself,
    // so it goes to 542 − 6 − 24 = 512; one point higher it still fits.
    const struct {
        QRectF anchor;
        QPointF origin;
    } cases[] = {
        {{100, 100, 40, 20}, {60, 126}},
        // Ending exactly at H − 8 is not inside: it goes above.
        {{100, 542, 40, 20}, {60, 512}},
        {{100, 541, 40, 20}, {60, 567}},
        // Centred on the anchor, kept inside the 8-point margins.
        {{0, 100, 20, 20}, {8, 126}},
        {{780, 100, 20, 20}, {672, 126}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(origin(layer, c.anchor, window, box), c.origin) << c.anchor.y();
}

TEST(TipPlacement, ATipAboveItsAnchorStaysInsideTheWindow)
{
    // A short window: no room below a tall anchor, nor above it.
    const QSizeF layer(400, 60);
    // Below would end at 80 and above would start at −20; the upper position is taken and pushed
    // down to the 8-point margin, though it then covers the anchor.
    EXPECT_EQ(origin(layer, QRectF(100, 10, 40, 40), area(layer, std::nullopt), QSizeF(120, 24)), QPointF(60, 8));
}

TEST(TipPlacement, ABoxThatWouldCoverANoticeTakesAnotherSideOfItsControl)
{
    const QSizeF layer(800, 600);
    const Area window = area(layer, std::nullopt);
    const QSizeF box(60, 24);
    // A banner's text under a top bar, and one across the middle.
    const QRectF underBar(20, 50, 760, 14);
    const QRectF middle(20, 300, 760, 14);
    // The order is below, above, beside, then below again past the notices. Beside the anchor at
    // {80, 10}, x is 102 + 6 = 108 and y is 21 − 12 = 9. A box ending at 150 is too near words at
    // 156, and one sent past a banner ending at 64 starts 12 lower, at 76.
    const struct {
        const char* what;
        QRectF anchor;
        QList<QRectF> notices;
        QPointF origin;
    } cases[] = {
        {"clear below", {100, 100, 40, 20}, {middle}, {90, 126}},
        {"beside on the right, centred on it", {80, 10, 22, 22}, {underBar}, {108, 9}},
        {"beside on the left at the window's right end", {740, 10, 22, 22}, {underBar}, {674, 9}},
        {"above when it fits there", {100, 276, 40, 20}, {middle}, {90, 246}},
        {"only its shadow would reach the words: above", {100, 100, 40, 20}, {QRectF(20, 156, 760, 14)}, {90, 70}},
        {"no side clear: below, its shadow past the banner's words", {8, 10, 784, 22}, {underBar}, {370, 76}},
        {"nowhere clear, not even past them: where it would be", {8, 10, 784, 22}, {QRectF(20, 50, 760, 540)},
            {370, 38}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(origin(layer, c.anchor, window, box, c.notices), c.origin) << c.what;
}

TEST(TipPlacement, ABoxBesideItsControlLeavesTheNeighboursUncoveredOrGoesDownPastTheNotices)
{
    const QSizeF layer(800, 600);
    const Area window = area(layer, std::nullopt);
    const QSizeF box(60, 24);
    const QRectF menu(86, 10, 22, 22);
    const QList<QRectF> twoBanners{QRectF(20, 50, 760, 14), QRectF(20, 90, 760, 14)};
    // On the left the box would span 20 to 80 and meet the control ending at 78. Between the
    // banners, 76 to 100 would run into the second at 90, so the box starts at 104 + 12 = 116.
    const struct {
        const char* what;
        QList<QRectF> neighbours;
        QPointF origin;
    } cases[] = {
        {"nothing beside it: on the right", {}, {114, 9}},
        {"a name on the right: on the left", {QRectF(114, 10, 200, 22)}, {20, 9}},
        {"controls on both sides: below, past both banners' words", {QRectF(8, 10, 70, 22), QRectF(114, 10, 200, 22)},
            {67, 116}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(origin(layer, menu, window, box, twoBanners, c.neighbours), c.origin) << c.what;
}

TEST(TipPlacement, APanelNarrowsTheAreaOnlyWhenMoreThan120PointsAreLeft)
{
    const QSizeF layer(800, 600);
    const Area wide = area(layer, QRectF(300, 0, 300, 600));
    EXPECT_EQ(wide.left, 306);
    EXPECT_EQ(wide.right, 594);
    // Centred on 590 the box would start at 540; its right end is held at 594 instead.
    EXPECT_EQ(origin(layer, QRectF(580, 10, 20, 20), wide, QSizeF(100, 24)).x(), 494);

    // 130 less 6 at each side leaves 118, too little, so the whole window is used with its 8-point
    // margins.
    const Area narrow = area(layer, QRectF(300, 0, 130, 600));
    EXPECT_EQ(narrow.left, 8);
    EXPECT_EQ(narrow.right, 792);
    // A box wider than the area ends at its right edge and starts left of it.
    EXPECT_EQ(origin(layer, QRectF(300, 10, 20, 20), area(layer, QRectF(0, 0, 200, 600)), QSizeF(300, 24)).x(), -106);
}

TEST(TipPlacement, TheTextWrapsWithinTheAreaBetween80And440Points)
{
    // The limit is the area less 18, and less the shortcut's width plus 8 when there is one: 300 −
    // 18 − 40 − 8 = 234. For 150 and 60 that gives 64, which is raised to 80.
    const struct {
        double areaWidth;
        std::optional<double> shortcut;
        double limit;
    } cases[] = {
        {784, std::nullopt, 440},
        {784, 40, 440},
        {300, std::nullopt, 282},
        {300, 40, 234},
        {150, 60, 80},
        {50, std::nullopt, 80},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textWidthLimit(Area{0, c.areaWidth}, c.shortcut), c.limit) << c.areaWidth;
}

TEST(DropdownPlacement, ChoosesTheSideByRoomAndPreference)
{
    const QSizeF panel(200, 150);
    // Room is the space from the anchor to the window's edge, less the 8-point gap and margin: an
    // anchor ending at 724 in 800 has 60 below, against 684 above. The preferred side is kept with
    // 260 or more, otherwise the roomier one wins. In the last case 110 is raised to 120, and the
    // panel is moved up to end at 242.
    const struct {
        const char* name;
        QSizeF layer;
        QRectF anchor;
        bool up;
        bool below;
        double y;
        double room;
    } cases[] = {
        {"near the bottom, more room above", {1000, 800}, {100, 700, 80, 24}, false, false, 542, 684},
        {"equal room below 260 opens below", {1000, 500}, {100, 238, 80, 24}, false, true, 270, 222},
        {"260 below is enough", {1000, 800}, {100, 500, 80, 24}, false, true, 532, 260},
        {"up with 260 above stays up", {1000, 1000}, {100, 400, 80, 24}, true, false, 242, 384},
        {"up with little room on both sides but more above", {1000, 340}, {100, 216, 80, 24}, true, false, 58, 200},
        {"up with less above than below", {1000, 800}, {100, 200, 80, 24}, true, true, 232, 560},
        {"little room still hands over 120", {1000, 250}, {100, 100, 80, 24}, false, true, 92, 120},
    };
    for (const auto& c : cases) {
        const DropPlacement p =
            DropPlacement::place(c.layer, c.anchor, std::nullopt, c.up, DropAlign::leading, 8, panel);
        EXPECT_EQ(p.below, c.below) << c.name;
        EXPECT_EQ(p.origin.y(), c.y) << c.name;
        EXPECT_EQ(p.room, c.room) << c.name;
    }
}

TEST(DropdownPlacement, AlignsAndKeepsInsideTheContainerAndWindow)
{
    const QSizeF layer(1000, 800);
    // Trailing lines up the right edges, 1000 − 250 = 750, then moves to 742 to end at 992. A
    // container holds the panel 8 inside itself, 200 + 8 = 208, only if the panel fits; otherwise
    // the window's margins alone apply.
    const struct {
        const char* name;
        QRectF anchor;
        std::optional<QRectF> bounds;
        DropAlign align;
        QSizeF panel;
        double x;
    } cases[] = {
        {"leading", {100, 10, 80, 24}, std::nullopt, DropAlign::leading, {200, 100}, 100},
        {"centred", {100, 10, 80, 24}, std::nullopt, DropAlign::center, {200, 100}, 40},
        {"trailing at the right edge ends 8 inside", {900, 10, 100, 24}, std::nullopt, DropAlign::trailing, {250, 100},
            742},
        {"inside its container", {220, 10, 80, 24}, QRectF(200, 0, 250, 800), DropAlign::trailing, {200, 100}, 208},
        {"wider than its container keeps its place", {220, 10, 80, 24}, QRectF(200, 0, 150, 800), DropAlign::leading,
            {300, 100}, 220},
        {"wider than its container still inside the window", {900, 10, 80, 24}, QRectF(850, 0, 150, 800),
            DropAlign::leading, {300, 100}, 692},
        {"centred at the left edge", {0, 10, 20, 24}, std::nullopt, DropAlign::center, {200, 100}, 8},
    };
    for (const auto& c : cases) {
        const DropPlacement p = DropPlacement::place(layer, c.anchor, c.bounds, false, c.align, 8, c.panel);
        EXPECT_EQ(p.origin.x(), c.x) << c.name;
    }
}

TEST(DropdownPlacement, ARightClickMenuOpensTwoPointsBelowTheClick)
{
    // The click is an anchor of no size, so its bottom is the click itself and the gap of 2 gives
    // y = 202.
    const DropPlacement p = DropPlacement::place(
        QSizeF(1000, 800), QRectF(300, 200, 0, 0), std::nullopt, false, DropAlign::leading, 2, QSizeF(190, 120));
    EXPECT_EQ(p.origin, QPointF(300, 202));
}

TEST(DropdownPlacement, AWindowTooSmallKeepsTheRightAndBottomMargins)
{
    // Both margins cannot hold, and the far one wins: 200 − 8 − 300 = −108 and 300 − 8 − 400 =
    // −108.
    const DropPlacement p = DropPlacement::place(
        QSizeF(200, 300), QRectF(10, 10, 20, 20), std::nullopt, false, DropAlign::leading, 8, QSizeF(300, 400));
    EXPECT_EQ(p.origin, QPointF(-108, -108));
}

TEST(ConfirmPlacement, NextToItsAnchorOrCentred)
{
    const QSizeF layer(1000, 800);
    const QSizeF card(300, 150);
    // In the right half the card lines up the right edges, 900 − 300 = 600. A container counts
    // from 316, the card plus 8 at each side: at 310 the x stays 890 − 300 = 590, at 320 it is
    // moved to 600 + 8 = 608.
    const struct {
        const char* name;
        QSizeF layer;
        std::optional<QRectF> anchor;
        std::optional<QRectF> container;
        QPointF origin;
    } cases[] = {
        {"no anchor", layer, std::nullopt, std::nullopt, {350, 325}},
        {"below, left edges", layer, QRectF(100, 100, 80, 24), std::nullopt, {100, 132}},
        {"near the bottom opens above", layer, QRectF(100, 700, 80, 24), std::nullopt, {100, 542}},
        {"no room either side, 8 from the top", {1000, 200}, QRectF(100, 20, 80, 24), std::nullopt, {100, 8}},
        {"right half, right edges", layer, QRectF(800, 100, 100, 24), QRectF(0, 0, 1000, 800), {600, 132}},
        {"exactly centred counts as left", layer, QRectF(450, 100, 100, 24), QRectF(0, 0, 1000, 800), {450, 132}},
        {"container narrower than 316 is ignored", layer, QRectF(850, 100, 40, 24), QRectF(600, 0, 310, 800),
            {590, 132}},
        {"container of 320 keeps it inside", layer, QRectF(850, 100, 40, 24), QRectF(600, 0, 320, 800), {608, 132}},
        {"at the window's left edge", layer, QRectF(0, 100, 20, 24), std::nullopt, {8, 132}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placeConfirmCard(c.layer, c.anchor, c.container, card), c.origin) << c.name;
}

} // namespace placement_test
} // namespace
