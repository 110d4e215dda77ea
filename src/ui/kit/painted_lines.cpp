/*
 * Keeps tops and heights in two parallel lists and finds lines by binary search on the tops, which
 * must therefore be appended in ascending order. lineAt() and linesIn() both build on
 * lineAtOrAbove().
 */
#include "ui/kit/painted_lines.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

void PaintedLines::clear()
{
    m_tops.clear();
    m_heights.clear();
    m_contentHeight = 0;
}

void PaintedLines::reserve(qsizetype lines)
{
    m_tops.reserve(lines);
    m_heights.reserve(lines);
}

void PaintedLines::append(double top, double height)
{
    m_tops.append(top);
    m_heights.append(height);
}

qsizetype PaintedLines::lineAtOrAbove(double y) const
{
    if (m_tops.isEmpty())
        return -1;
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return std::max<qsizetype>(0, (after - m_tops.cbegin()) - 1);
}

qsizetype PaintedLines::lineAt(double y) const
{
    const qsizetype line = lineAtOrAbove(y);
    return line >= 0 && m_tops[line] <= y && y < bottom(line) ? line : -1;
}

std::pair<qsizetype, qsizetype> PaintedLines::linesIn(double top, double bottom) const
{
    qsizetype first = lineAtOrAbove(top);
    if (first < 0)
        return {0, 0};
    // The line found ends above the band when the band starts in room between lines.
    if (this->bottom(first) <= top)
        ++first;
    // A line starting exactly at the band's bottom is left out.
    const qsizetype last = std::lower_bound(m_tops.cbegin(), m_tops.cend(), bottom) - m_tops.cbegin();
    return {first, std::max(first, last)};
}

QRectF PaintedLines::rect(qsizetype line, double scroll, double left, double width) const
{
    return QRectF(left, m_tops[line] - scroll, width, m_heights[line]);
}

void PaintedLines::fitScrollBar(QScrollBar& bar, int viewHeight) const
{
    // Rounding up lets the last fraction be reached: 100.2 in a view of 60 scrolls to 41.
    bar.setRange(0, std::max(0, int(std::ceil(m_contentHeight)) - viewHeight));
    bar.setPageStep(viewHeight);
}
