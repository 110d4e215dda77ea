/*
 * Builds a map in three steps: heights() samples noise onto the grid, contours() traces one level
 * through it, and mapOf() does that for every level and drops short lines. Tracing works on grid
 * edges: each cell links the edges the level crosses, and following the links from edge to edge
 * gives a polyline. Apart from randomSeed() nothing here is left to chance, so equal seeds give
 * equal maps.
 */
#include "onboarding/topo_gen.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>

namespace TopoGen {

namespace {

// The 150 gaps between columns span 3.2 units of noise; rows use the same step, so their 100 gaps
// span about 2.13.
constexpr double step = 3.2 / 150;
constexpr int rowStride = 2 * columns;
constexpr double firstLevel = 0.3;
constexpr double levelStep = 0.022;

double corner(quint64 seed, qint64 a, qint64 b)
{
    quint64 n = seed + quint64(a) * 374761393ULL + quint64(b) * 668265263ULL;
    n = (n ^ (n >> 13)) * 1274126177ULL;
    n = n ^ (n >> 16);
    return double(n % 10000) / 10000;
}

// The neighbours of one edge, in the order they were linked. An edge borders
// two cells at most and is linked once in each.
struct Links {
    std::array<int, 2> edges{};
    int count = 0;

    bool holds(int edge) const
    {
        return std::find(edges.begin(), edges.begin() + count, edge) != edges.begin() + count;
    }
};

// Has no bounds check: it relies on contours() linking an edge at most once per cell, hence twice
// at most.
void link(std::vector<Links>& links, int a, int b)
{
    links[a].edges[links[a].count++] = b;
    links[b].edges[links[b].count++] = a;
}

}

double noise(quint64 seed, double x, double y)
{
    const double xf = std::floor(x);
    const double yf = std::floor(y);
    const auto ix = qint64(xf);
    const auto iy = qint64(yf);
    const double fx = x - xf;
    const double fy = y - yf;
    // This easing runs from 0 to 1 with zero slope at both ends, so neighbouring noise cells meet
    // without a crease; 0.25 becomes about 0.156.
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double topLeft = corner(seed, ix, iy);
    const double bottomLeft = corner(seed, ix, iy + 1);
    const double top = topLeft + (corner(seed, ix + 1, iy) - topLeft) * sx;
    const double bottom = bottomLeft + (corner(seed, ix + 1, iy + 1) - bottomLeft) * sx;
    return top + (bottom - top) * sy;
}

Grid heights(quint64 seed)
{
    Grid grid;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const double x = j * step;
            const double y = i * step;
            // The weights 1, 0.5, 0.25 and 0.125 add up to 1.875, so the division brings the sum
            // back below 1. Each octave has its own seed, so its corners differ from the others'.
            grid.at(i, j) = (noise(seed, x, y) + 0.5 * noise(seed + 101, 2 * x, 2 * y)
                                + 0.25 * noise(seed + 202, 4 * x, 4 * y) + 0.125 * noise(seed + 303, 8 * x, 8 * y))
                / 1.875;
        }
    }
    return grid;
}

QList<double> levels()
{
    QList<double> list;
    double level = firstLevel;
    for (int k = 0; k < levelCount; ++k) {
        list.append(level);
        level += levelStep;
    }
    return list;
}

bool isIndexLevel(int k) { return k % 5 == 0; }

QPointF crossing(int edge, const Grid& grid, double level)
{
    // Undoes acrossEdge() and downEdge(): edge 305 gives row 1, column 1 and, being odd, runs down
    // to row 2.
    const int r = edge / rowStride;
    const int c = (edge / 2) % columns;
    const bool across = edge % 2 == 0;
    const int dc = across ? 1 : 0;
    const int dr = across ? 0 : 1;
    const double h0 = grid.at(r, c);
    const double h1 = grid.at(r + dr, c + dc);
    // The two ends must differ in height. contours() passes only edges with one end above the
    // level and one not, which also keeps t within 0 to 1.
    const double t = (level - h0) / (h1 - h0);
    return {(c + t * dc) / (columns - 1), (r + t * dr) / (rows - 1)};
}

QList<QList<QPointF>> contours(const Grid& grid, double level)
{
    std::vector<Links> links(std::size_t(rows) * rowStride);
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            // A height equal to the level counts as not above, so every corner is on one definite
            // side.
            const bool a = grid.at(r, c) > level;
            const bool b = grid.at(r, c + 1) > level;
            const bool cc = grid.at(r + 1, c) > level;
            const bool d = grid.at(r + 1, c + 1) > level;
            // Going round the four corners the side changes 0, 2 or 4 times, never an odd number.
            // Edges are noted as top, right, bottom, left, so with four crossings top joins right
            // and bottom joins left, and the two lines do not cross inside the cell.
            std::array<int, 4> crossed{};
            int found = 0;
            if (a != b)
                crossed[found++] = acrossEdge(r, c);
            if (b != d)
                crossed[found++] = downEdge(r, c + 1);
            if (cc != d)
                crossed[found++] = acrossEdge(r + 1, c);
            if (a != cc)
                crossed[found++] = downEdge(r, c);
            if (found >= 2)
                link(links, crossed[0], crossed[1]);
            if (found == 4)
                link(links, crossed[2], crossed[3]);
        }
    }

    std::vector<int> starts;
    for (int edge = 0; edge < int(links.size()); ++edge)
        if (links[edge].count > 0)
            starts.push_back(edge);
    // Edges with one link are the ends of open lines at the border and must come first; begun in
    // its middle, an open line would be split in two. Stability keeps ids ascending within each
    // group.
    std::stable_sort(starts.begin(), starts.end(), [&links](int x, int y) { return links[x].count < links[y].count; });

    QList<QList<QPointF>> lines;
    std::vector<bool> visited(links.size(), false);
    for (const int start : starts) {
        if (visited[start])
            continue;
        visited[start] = true;
        QList<QPointF> line{crossing(start, grid, level)};
        int previous = -1;
        int current = start;
        for (;;) {
            const Links& next = links[current];
            const auto* found = std::find_if(next.edges.begin(), next.edges.begin() + next.count,
                [&](int edge) { return edge != previous && !visited[edge]; });
            if (found == next.edges.begin() + next.count)
                break;
            visited[*found] = true;
            line.append(crossing(*found, grid, level));
            previous = current;
            current = *found;
        }
        // A loop ends on a neighbour of its start. An open line of two points does so as well,
        // hence the minimum of three.
        if (links[start].holds(current) && line.size() >= 3)
            line.append(line.first());
        lines.append(line);
    }
    return lines;
}

Map mapOf(const Grid& grid)
{
    const QList<double> all = levels();
    Map map;
    for (int k = 0; k < all.size(); ++k) {
        for (QList<QPointF>& points : contours(grid, all[k]))
            if (points.size() >= shortestLine)
                map.lines.append({std::move(points), isIndexLevel(k)});
    }
    return map;
}

Map generate(quint64 seed) { return mapOf(heights(seed)); }

quint64 randomSeed()
{
    quint64 seed = 0;
    while (seed == 0)
        seed = QRandomGenerator::system()->generate64();
    return seed;
}

}
