#pragma once

#include <QList>
#include <QPointF>

#include <vector>

// A random contour map, made as a pure function of a seed: four octaves of
// value noise sampled on a 101 × 151 grid, cut at 21 levels by marching
// squares into polylines. No widgets; any thread.
namespace TopoGen {

inline constexpr int rows = 101;
inline constexpr int columns = 151;
inline constexpr int levelCount = 21;
// The fewest points a traced line needs to stay in a map.
inline constexpr int shortestLine = 7;

// Heights at the grid points, row by row from the top; rows × columns values.
struct Grid {
    std::vector<double> heights = std::vector<double>(std::size_t(rows) * columns, 0.0);

    double at(int row, int column) const { return heights[std::size_t(row) * columns + column]; }
    double& at(int row, int column) { return heights[std::size_t(row) * columns + column]; }
};

struct Line {
    // Normalised to 0…1: x across the width, y down the height.
    QList<QPointF> points;
    // An index contour, drawn heavier.
    bool index = false;

    bool operator==(const Line&) const = default;
};

struct Map {
    // By level, ascending; within a level in the order contours() traced them.
    QList<Line> lines;

    bool operator==(const Map&) const = default;
};

// Value noise in 0…1 (1 excluded); at whole coordinates the corner's own value.
double noise(quint64 seed, double x, double y);

// The four-octave height grid of a seed.
Grid heights(quint64 seed);

// The 21 contour levels, 0.3 upwards in steps of 0.022.
QList<double> levels();
// Every fifth level, from the first, is an index level.
bool isIndexLevel(int k);

// The id of the grid edge from (row, column) to its right neighbour, and of
// the edge to the point below it: even ids run across, odd ids down.
constexpr int acrossEdge(int row, int column) { return row * 2 * columns + 2 * column; }
constexpr int downEdge(int row, int column) { return acrossEdge(row, column) + 1; }

// Where `level` crosses grid edge `edge`, normalised to 0…1.
QPointF crossing(int edge, const Grid& grid, double level);

// Every line of one level, unfiltered: open lines from their lower-id border
// end first, then closed loops, which repeat their first point at the end.
QList<QList<QPointF>> contours(const Grid& grid, double level);

// The lines of every level of `grid` with at least shortestLine points.
Map mapOf(const Grid& grid);

// The map of a seed's height grid.
Map generate(quint64 seed);

// A new seed from the system's secure random source, never 0.
quint64 randomSeed();

}
