#pragma once

#include <QPointF>

// Where a diff view shows its content: `inset` in from the viewport's left,
// `width` wide, its own bar scrolled `scroll` down, and the part of the layout
// on screen, [top, top + height) (the page's part when embedded). A plain
// value, read anew for each paint, press and placement.
struct DiffFrame {
    double inset = 0;
    double width = 0;
    double viewportWidth = 0;
    int scroll = 0;
    int top = 0;
    int height = 0;

    QPointF toContent(const QPointF& viewportPoint) const
    {
        return {viewportPoint.x() - inset, viewportPoint.y() + scroll};
    }
    // What moves content coordinates into the viewport's.
    QPointF shift() const { return {inset, double(-scroll)}; }
};
