/*
 * Checks where the tour card goes for a given region, window and card height. The function is a
 * pure calculation, so one parameterised test runs a table of named cases. The table fixes the
 * order of preference: right of the region, then left, then above, then below, and finally inside
 * the region near its right edge.
 */
#include "onboarding/tour_card_origin.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace tour_card_origin_test {

struct OriginCase {
    const char* name;
    // Empty when there is nothing to point at; the card is then centred and not clamped, even at
    // negative coordinates: (200 − 300) / 2 = -50.
    std::optional<QRectF> region;
    QSizeF window;
    double cardHeight;
    QPointF origin;
};

class TourCardOriginTest : public ::testing::TestWithParam<OriginCase> { };

TEST_P(TourCardOriginTest, TheCardSitsBesideTheRegionWithinTheWindow)
{
    const OriginCase& c = GetParam();
    // Beside a region the card keeps 16 from the window's sides and bottom and starts no higher
    // than 60. A region ending at 990 gives 990 + 14 = 1004, and 1004 + 300 + 16 = 1320 just fits.
    // When the window is too small for both limits, the right limit beats the left and the top
    // limit beats the bottom.
    EXPECT_EQ(tourCardOrigin(c.region, {.window = c.window, .card = {300, c.cardHeight}, .gap = 14}), c.origin);
}

// Cards 300 wide, 14 from the region; windows of 1320 × 810 unless named.
INSTANTIATE_TEST_SUITE_P(Cases, TourCardOriginTest,
    ::testing::Values(OriginCase{"NoRegionCentresTheCard", std::nullopt, {1320, 810}, 180, {510, 315}},
        OriginCase{"RoomOnTheRightLevelWithTheTop", QRectF(8, 100, 400, 600), {1320, 810}, 180, {422, 100}},
        OriginCase{"RightButNotAboveSixty", QRectF(8, 50, 400, 700), {1320, 810}, 180, {422, 60}},
        OriginCase{"RightButSixteenClearOfTheBottom", QRectF(8, 700, 100, 40), {1320, 810}, 180, {122, 614}},
        OriginCase{"ExactlyRoomOnTheRight", QRectF(8, 100, 982, 100), {1320, 810}, 180, {1004, 100}},
        OriginCase{"NoRoomOnTheRightGoesLeft", QRectF(1200, 10, 26, 26), {1320, 810}, 180, {886, 60}},
        OriginCase{"WideRegionRoomBelowOnly", QRectF(300, 50, 1012, 400), {1320, 810}, 180, {656, 464}},
        OriginCase{"WideRegionRoomAbove", QRectF(300, 500, 1012, 200), {1320, 810}, 180, {656, 306}},
        OriginCase{"CentredButKeptSixteenFromTheLeft", QRectF(-700, 500, 1700, 100), {1320, 810}, 180, {16, 306}},
        OriginCase{"CentredButKeptSixteenFromTheRight", QRectF(300, 500, 1800, 100), {1320, 810}, 180, {1004, 306}},
        OriginCase{"RegionAsLargeAsTheWindow", QRectF(0, 0, 1320, 810), {1320, 810}, 180, {1004, 60}},
        OriginCase{"InsideBelowItsTop", QRectF(0, 100, 1320, 700), {1320, 810}, 180, {1004, 116}},
        OriginCase{"TallerCardMovesUpFromTheBottom", QRectF(8, 600, 100, 100), {1320, 810}, 260, {122, 534}},
        OriginCase{"TooSmallWindowIsNotClamped", std::nullopt, {200, 100}, 180, {-50, -40}},
        OriginCase{"SmallWindowRegionInsideRightLimitWins", QRectF(0, 0, 300, 200), {300, 200}, 180, {-16, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

}
}
