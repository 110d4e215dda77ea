#pragma once

#include <QList>
#include <QRectF>

#include <utility>

class QScrollBar;

// Where the lines of a hand-painted scrolling view stand, in content
// coordinates: each line's top and height, top to bottom without overlapping,
// with room allowed between lines (a view set under one, a gap between
// pieces), and the content's whole height. The line at a height and the lines
// a band crosses are found by binary search, so a view of many lines keeps its
// layout as numbers and paints only what shows. A plain value.
class PaintedLines {
public:
    // Keeps the room taken, so laying the same lines out again allocates nothing.
    void clear();
    void reserve(qsizetype lines);
    // Adds a line under the last one.
    void append(double top, double height);
    // The content's height: to the last line's bottom and any room under it.
    void setContentHeight(double height) { m_contentHeight = height; }
    double contentHeight() const { return m_contentHeight; }

    qsizetype size() const { return m_tops.size(); }
    bool isEmpty() const { return m_tops.isEmpty(); }
    double top(qsizetype line) const { return m_tops[line]; }
    double height(qsizetype line) const { return m_heights[line]; }
    double bottom(qsizetype line) const { return m_tops[line] + m_heights[line]; }

    // The line holding content height `y`; -1 above, below or between the lines.
    qsizetype lineAt(double y) const;
    // The line holding `y`, else the nearest one above it; the first line when
    // `y` is above them all; -1 when there are none.
    qsizetype lineAtOrAbove(double y) const;
    // The lines [first, last) that the band of content [top, bottom) crosses;
    // first == last when it crosses none.
    std::pair<qsizetype, qsizetype> linesIn(double top, double bottom) const;
    // A line's rectangle in a viewport scrolled down by `scroll`, from `left`, `width` wide.
    QRectF rect(qsizetype line, double scroll, double left, double width) const;

    // Sets `bar`'s range and page to scroll the content through a viewport `viewHeight` high.
    void fitScrollBar(QScrollBar& bar, int viewHeight) const;

private:
    QList<double> m_tops;
    QList<double> m_heights;
    double m_contentHeight = 0;
};
