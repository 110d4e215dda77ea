#include "ui/kit/wrap_layout.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace wrap_layout_test {

TEST(WrapPlacements, StartsANewLineBelowTheTallestItem)
{
    const QList<QRectF> placed = wrapPlacements({{40, 24}, {50, 30}, {30, 24}, {120, 24}}, 130, 6, 6);
    EXPECT_EQ(placed, (QList<QRectF> {{0, 0, 40, 24}, {46, 0, 50, 30}, {0, 36, 30, 24}, {0, 66, 120, 24}}));
    // A first item wider than the line keeps its line.
    EXPECT_EQ(wrapPlacements({{200, 24}}, 100, 6, 6), (QList<QRectF> {{0, 0, 200, 24}}));
}

} // namespace wrap_layout_test
} // namespace
