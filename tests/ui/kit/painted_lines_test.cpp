#include "ui/kit/painted_lines.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace painted_lines_test {

// Three lines, room for a view between the second and the third, and padding under the last.
PaintedLines threeLines()
{
    PaintedLines lines;
    lines.append(10, 20);
    lines.append(30, 20);
    lines.append(60, 10);
    lines.setContentHeight(80);
    return lines;
}

TEST(PaintedLines, FindsTheLineAtAHeightAndNoneOutsideTheLines)
{
    const PaintedLines lines = threeLines();
    const struct {
        double y;
        qsizetype at;
        qsizetype atOrAbove;
    } cases[] = {
        {-5, -1, 0},
        {9.9, -1, 0},
        {10, 0, 0},
        {29.9, 0, 0},
        {30, 1, 1}, // a line's bottom is the next one's top
        {49.9, 1, 1},
        {50, -1, 1}, // the room between lines
        {59.9, -1, 1},
        {60, 2, 2},
        {69.9, 2, 2},
        {70, -1, 2}, // under the last line
        {500, -1, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lines.lineAt(c.y), c.at) << "y " << c.y;
        EXPECT_EQ(lines.lineAtOrAbove(c.y), c.atOrAbove) << "y " << c.y;
    }
}

TEST(PaintedLines, TheLinesABandCrossesEndAtItsEdges)
{
    const PaintedLines lines = threeLines();
    const struct {
        double top;
        double bottom;
        std::pair<qsizetype, qsizetype> crossed;
    } cases[] = {
        {0, 10, {0, 0}}, // ends where the first line starts
        {0, 10.5, {0, 1}},
        {29, 31, {0, 2}},
        {30, 50, {1, 2}}, // starts where the first line ends
        {50, 60, {2, 2}}, // only the room between lines
        {55, 61, {2, 3}},
        {0, 65, {0, 3}}, // the last line partly in view
        {69, 200, {2, 3}},
        {70, 200, {3, 3}}, // under the last line
        {-100, 1000, {0, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines.linesIn(c.top, c.bottom), c.crossed) << "band " << c.top << " to " << c.bottom;
}

TEST(PaintedLines, AnEmptyDocumentHasNoLinesAnywhere)
{
    PaintedLines lines = threeLines();
    lines.clear();
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(lines.contentHeight(), 0);
    EXPECT_EQ(lines.lineAt(0), -1);
    EXPECT_EQ(lines.lineAtOrAbove(0), -1);
    const auto [first, last] = lines.linesIn(-10, 1000);
    EXPECT_EQ(first, last);
}

TEST(PaintedLines, PlacesALineInAScrolledViewport)
{
    const PaintedLines lines = threeLines();
    EXPECT_EQ(lines.rect(1, 25, 4, 100), QRectF(4, 5, 100, 20));
    EXPECT_EQ(lines.bottom(2), 70);
}

TEST(PaintedLines, TheScrollBarReachesTheLastPartialLine)
{
    const struct {
        double content;
        int view;
        int maximum;
    } cases[] = {
        {80, 300, 0}, // all of it shows
        {80, 75, 5},
        {80.4, 75, 6}, // a fraction of a point more still scrolls into view
        {0, 75, 0},
    };
    for (const auto& c : cases) {
        PaintedLines lines = threeLines();
        lines.setContentHeight(c.content);
        QScrollBar bar;
        lines.fitScrollBar(bar, c.view);
        EXPECT_EQ(bar.minimum(), 0);
        EXPECT_EQ(bar.maximum(), c.maximum) << "content " << c.content << " in " << c.view;
        EXPECT_EQ(bar.pageStep(), c.view);
    }
}

}
}
