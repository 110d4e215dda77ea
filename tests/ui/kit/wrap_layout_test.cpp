/*
 * Checks the wrapping of a row of items from two sides: wrapSize gives the space the lines take,
 * wrapPlacements the rectangle of each item. One table of cases feeds the same sizes and spacings
 * to both, so a change of rule in one of them shows up against the shared expectations. The tests
 * around the table cover the height of a line, an over-wide first item and an infinite width.
 */
#include "ui/kit/wrap_layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// Its own names, apart from the files compiled with it.
namespace wrap_layout_test {

TEST(WrapPlacements, StartsANewLineBelowTheTallestItem)
{
    // 40 + 6 + 50 = 96 fits in 130, but 6 + 30 more makes 132, so the third item wraps. Its top is
    // the tallest height plus the line spacing, 30 + 6 = 36, and the last item lands at 36 + 24 +
    // 6 = 66.
    const QList<QRectF> placed = wrapPlacements({{40, 24}, {50, 30}, {30, 24}, {120, 24}}, 130, 6, 6);
    EXPECT_EQ(placed, (QList<QRectF>{{0, 0, 40, 24}, {46, 0, 50, 30}, {0, 36, 30, 24}, {0, 66, 120, 24}}));
    // A first item wider than the line keeps its line.
    EXPECT_EQ(wrapPlacements({{200, 24}}, 100, 6, 6), (QList<QRectF>{{0, 0, 200, 24}}));
}

constexpr double open = std::numeric_limits<double>::infinity();

struct WrapCase {
    const char* name;
    QList<QSizeF> sizes;
    double width; // `open` when none is given
    double spacing;
    double lineSpacing;
    QList<QPointF> corners;
    QSizeF size;
};

class Wrap : public ::testing::TestWithParam<WrapCase> { };

// Placing and measuring walk alike: the items go where the lines measured
// put them, at their own sizes.
TEST_P(Wrap, PlacesAndMeasuresByOneRule)
{
    const WrapCase& c = GetParam();
    // wrapSize takes a missing width as an empty optional, while wrapPlacements below gets the
    // infinity itself.
    const std::optional<double> width = c.width == open ? std::nullopt : std::optional(c.width);
    EXPECT_EQ(wrapSize(c.sizes, width, c.spacing, c.lineSpacing), c.size);
    const QList<QRectF> placed = wrapPlacements(c.sizes, c.width, c.spacing, c.lineSpacing);
    // Stops here on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(placed.size(), c.sizes.size());
    QList<QPointF> corners;
    for (qsizetype i = 0; i < placed.size(); ++i) {
        corners.append(placed[i].topLeft());
        EXPECT_EQ(placed[i].size(), c.sizes[i]) << "item " << i;
    }
    EXPECT_EQ(corners, c.corners);
}

const QSizeF chip(40, 20);

// The edge counts as inside: 47 + 6 + 47 = 100 stays on the line and 47 + 6 + 48 = 101 wraps. The
// measured width is the given one even when an item overflows it, and the line's own when the
// width is open.
INSTANTIATE_TEST_SUITE_P(Cases, Wrap,
    ::testing::Values(WrapCase{"nothingInAWidth", {}, 100, 6, 6, {}, {100, 0}},
        WrapCase{"nothingInAnOpenWidth", {}, open, 6, 6, {}, {0, 0}},
        WrapCase{"threeChipsIn100", {chip, chip, {40, 16}}, 100, 6, 6, {{0, 0}, {46, 0}, {0, 26}}, {100, 42}},
        WrapCase{"threeChipsInAnOpenWidth", {chip, {40, 24}, chip}, open, 6, 6, {{0, 0}, {46, 0}, {92, 0}}, {132, 24}},
        WrapCase{"aWidthWiderThanTheLinesIsKept", {chip}, 500, 6, 6, {{0, 0}}, {500, 20}},
        WrapCase{"aZeroWidthPutsEachOnALineOfItsOwn", {chip, chip, chip}, 0, 6, 6, {{0, 0}, {0, 26}, {0, 52}}, {0, 72}},
        WrapCase{"endingExactlyAtTheEdgeStays", {{47, 20}, {47, 20}}, 100, 6, 6, {{0, 0}, {53, 0}}, {100, 20}},
        WrapCase{"onePointMoreWraps", {{47, 20}, {48, 20}}, 100, 6, 6, {{0, 0}, {0, 26}}, {100, 46}},
        WrapCase{"aWideChipStandsAloneAndOverflows", {{30, 20}, {150, 20}, {30, 20}}, 100, 6, 6,
            {{0, 0}, {0, 26}, {0, 52}}, {100, 72}},
        WrapCase{"aWideFirstChipKeepsTheFirstLine", {{150, 20}, {30, 20}}, 100, 6, 6, {{0, 0}, {0, 26}}, {100, 46}},
        WrapCase{"linesOf20And16With6Between", {{60, 20}, {60, 16}}, 100, 6, 6, {{0, 0}, {0, 26}}, {100, 42}},
        WrapCase{"aShortChipSitsAtTheTopOfItsLine", {{40, 30}, {40, 10}, {40, 10}}, 90, 6, 6,
            {{0, 0}, {46, 0}, {0, 36}}, {90, 46}},
        WrapCase{"theTallestOfALineSetsTheNext", {{40, 10}, {40, 30}, {40, 10}}, 90, 6, 4, {{0, 0}, {46, 0}, {0, 34}},
            {90, 44}},
        WrapCase{"groupsOfATriageRow", {{100, 40}, {100, 40}, {100, 40}}, 250, 30, 14, {{0, 0}, {130, 0}, {0, 54}},
            {250, 94}}),
    [](const auto& info) { return std::string(info.param.name); });

// Infinity goes in as a real width here, not as an empty optional, and the answer is still 40 + 6
// + 40 = 86.
TEST(WrapSize, AnInfiniteWidthMeasuresAsAnOpenOne)
{
    // Reported back, it would be a size no view can take.
    EXPECT_EQ(wrapSize({chip, chip}, open, 6, 6), QSizeF(86, 20));
}

} // namespace wrap_layout_test
} // namespace
