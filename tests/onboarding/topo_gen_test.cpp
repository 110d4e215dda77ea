/*
 * Follows the making of a contour map from the bottom up: noise fills a grid of heights, levels
 * cut it, crossings on grid edges are joined into lines, and short lines are dropped. Most tests
 * build small grids by hand so that the number of points can be counted on paper. Edge ids matter
 * throughout, since they decide where a line starts and in which order lines come out. Points are
 * fractions of the map, from 0 to 1 on both axes.
 */
#include "onboarding/topo_gen.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace topo_gen_test {

using TopoGen::Grid;

// A flat grid at 0 with the given points raised to 1.
Grid raised(std::initializer_list<std::pair<int, int>> points)
{
    // With heights of just 0 and 1, a level of 0.5 crosses an edge exactly halfway, which gives
    // the .5 positions expected below.
    Grid grid;
    for (const auto& [row, column] : points)
        grid.at(row, column) = 1;
    return grid;
}

TEST(TopoGenTest, NoiseAtWholeCoordinatesIsTheCornerValueAndBlendsBetween)
{
    // At the centre of a cell the four corners weigh the same: (0.9792 + 0.1698 + 0.1986 + 0.2015)
    // / 4 = 0.387275.
    const struct {
        double x, y, value;
    } cases[] = {
        {0, 0, 0.9792},
        {1, 0, 0.1698},
        {0, 1, 0.1986},
        {1, 1, 0.2015},
        {0.5, 0.5, 0.387275},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TopoGen::noise(1, c.x, c.y), c.value, 1e-12) << c.x << ", " << c.y;
    // Negative coordinates floor downwards and wrap in unsigned arithmetic.
    const double below = TopoGen::noise(7, -0.25, -3.5);
    EXPECT_GE(below, 0);
    EXPECT_LT(below, 1);
}

TEST(TopoGenTest, LevelsRiseFromPointThreeAndEveryFifthIsAnIndexLevel)
{
    const QList<double> levels = TopoGen::levels();
    ASSERT_EQ(levels.size(), 21);
    EXPECT_DOUBLE_EQ(levels.first(), 0.3);
    // The 21 levels are 0.022 apart: 0.3 + 5 × 0.022 = 0.41, and 0.3 + 20 × 0.022 = 0.74.
    EXPECT_NEAR(levels[5], 0.41, 1e-12);
    EXPECT_NEAR(levels.last(), 0.74, 1e-12);
    for (int k = 0; k < 21; ++k)
        EXPECT_EQ(TopoGen::isIndexLevel(k), k == 0 || k == 5 || k == 10 || k == 15 || k == 20) << k;
}

TEST(TopoGenTest, EdgeIdsAreEvenAcrossAndOddDownAndCrossingsInterpolate)
{
    // An id is twice the point's place in row order, plus one for a downward edge. With 151 points
    // to a row, acrossEdge(2, 3) is 2 × (2 × 151 + 3) = 610 and downEdge(1, 150) is 2 × (151 +
    // 150) + 1 = 603.
    EXPECT_EQ(TopoGen::acrossEdge(0, 0), 0);
    EXPECT_EQ(TopoGen::downEdge(0, 0), 1);
    EXPECT_EQ(TopoGen::acrossEdge(2, 3), 610);
    EXPECT_EQ(TopoGen::downEdge(1, 150), 603);

    Grid grid;
    grid.at(10, 20) = 0.2;
    grid.at(10, 21) = 0.6;
    grid.at(11, 20) = 1.0;
    // 0.3 lies a quarter of the way from 0.2 to 0.6, so the crossing is at column 20.25. Below,
    // 0.6 lies halfway from 0.2 to 1.0, at row 10.5. Dividing by 150 and 100, the numbers of
    // intervals, gives the fractions.
    const QPointF across = TopoGen::crossing(TopoGen::acrossEdge(10, 20), grid, 0.3);
    EXPECT_NEAR(across.x(), 20.25 / 150, 1e-12);
    EXPECT_NEAR(across.y(), 10.0 / 100, 1e-12);
    const QPointF down = TopoGen::crossing(TopoGen::downEdge(10, 20), grid, 0.6);
    EXPECT_NEAR(down.x(), 20.0 / 150, 1e-12);
    EXPECT_NEAR(down.y(), 10.5 / 100, 1e-12);
}

TEST(TopoGenTest, ARaisedPointGivesOneClosedLoopFromItsSmallestEdge)
{
    const QList<QList<QPointF>> lines = TopoGen::contours(raised({{50, 75}}), 0.5);
    ASSERT_EQ(lines.size(), 1);
    const QList<QPointF>& loop = lines.first();
    ASSERT_EQ(loop.size(), 5) << "four crossings and the first again";
    EXPECT_EQ(loop.first(), loop.last());
    // The smallest id is the edge down from the point above.
    EXPECT_EQ(loop.first(), QPointF(75.0 / 150, 49.5 / 100));
}

TEST(TopoGenTest, AHeightEqualToTheLevelCountsAsBelow)
{
    // A point is above a level when its height is strictly greater. At level 1.0 nothing is above,
    // so there is no line; at level 0.0 the raised point alone is above, so one loop surrounds it.
    const Grid grid = raised({{50, 75}});
    EXPECT_TRUE(TopoGen::contours(grid, 1.0).isEmpty()) << "the raised point equals the level";
    EXPECT_EQ(TopoGen::contours(grid, 0.0).size(), 1) << "the flat ground equals the level";
}

TEST(TopoGenTest, ASaddleJoinsTopWithRightAndBottomWithLeft)
{
    // Raised on the falling diagonal: the cell between keeps them together.
    const QList<QList<QPointF>> together = TopoGen::contours(raised({{10, 10}, {11, 11}}), 0.5);
    ASSERT_EQ(together.size(), 1);
    // The eight crossed edges, four around each raised point, form one loop, and its first point
    // is repeated at the end.
    EXPECT_EQ(together.first().size(), 9);
    // Raised on the rising diagonal: the same joins part them.
    const QList<QList<QPointF>> apart = TopoGen::contours(raised({{10, 11}, {11, 10}}), 0.5);
    // Joining top with right now cuts off the raised top right corner, and bottom with left the
    // other one, so each point keeps its own loop of four crossings.
    ASSERT_EQ(apart.size(), 2);
    EXPECT_EQ(apart[0].size(), 5);
    EXPECT_EQ(apart[1].size(), 5);
}

TEST(TopoGenTest, OpenLinesRunBorderToBorderAndComeBeforeLoops)
{
    Grid grid = raised({{2, 120}});
    // High ground across the bottom: a level line from the left border to the right.
    for (int row = 60; row < TopoGen::rows; ++row)
        for (int column = 0; column < TopoGen::columns; ++column)
            grid.at(row, column) = 1;
    const QList<QList<QPointF>> lines = TopoGen::contours(grid, 0.5);
    ASSERT_EQ(lines.size(), 2);
    const QList<QPointF>& open = lines[0];
    // The border between rows 59 and 60 crosses one downward edge in each of the 151 columns.
    ASSERT_EQ(open.size(), 151);
    EXPECT_EQ(open.first(), QPointF(0, 59.5 / 100)) << "from the end with the smaller id";
    EXPECT_EQ(open.last(), QPointF(1, 59.5 / 100));
    EXPECT_NE(open.first(), open.last());
    EXPECT_EQ(lines[1].size(), 5) << "the loop, though its edges have smaller ids";
}

TEST(TopoGenTest, MapsKeepLinesOfSevenPointsOrMore)
{
    const struct {
        // n raised points are cut by n edges across and one edge down below the last, so the line
        // has n + 1 points. Five rows give 6 points and are dropped; six give 7, the shortest line
        // kept.
        int raisedRows; // down the left border from the top
        bool kept;
    } cases[] = {{4, false}, {5, false}, {6, true}};
    for (const auto& c : cases) {
        Grid grid;
        for (int row = 0; row < c.raisedRows; ++row)
            grid.at(row, 0) = 1;
        const QList<QList<QPointF>> lines = TopoGen::contours(grid, 0.5);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.first().size(), c.raisedRows + 1);
        // Every level between 0 and 1 cuts the same line.
        const TopoGen::Map map = TopoGen::mapOf(grid);
        EXPECT_EQ(map.lines.size(), c.kept ? 21 : 0) << c.raisedRows;
        if (c.kept) {
            // The map holds one line per level here, in level order, so the place of a line is
            // also its level number.
            for (int k = 0; k < 21; ++k)
                EXPECT_EQ(map.lines[k].index, TopoGen::isIndexLevel(k)) << k;
        }
    }
}

TEST(TopoGenTest, ASeedAlwaysGivesTheSameMapAndAnotherSeedAnother)
{
    const TopoGen::Map map = TopoGen::generate(42);
    EXPECT_EQ(TopoGen::generate(42), map);
    EXPECT_NE(TopoGen::generate(43), map);
    ASSERT_FALSE(map.lines.isEmpty());
    bool anyIndex = false;
    for (const TopoGen::Line& line : map.lines) {
        EXPECT_GE(line.points.size(), 7);
        anyIndex = anyIndex || line.index;
        for (const QPointF& point : line.points) {
            EXPECT_GE(point.x(), 0);
            EXPECT_LE(point.x(), 1);
            EXPECT_GE(point.y(), 0);
            EXPECT_LE(point.y(), 1);
        }
    }
    EXPECT_TRUE(anyIndex);
    EXPECT_NE(TopoGen::randomSeed(), TopoGen::randomSeed());
}

}
}
