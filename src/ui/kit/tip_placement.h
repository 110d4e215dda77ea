#pragma once

#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the hover tip goes, in the tip layer's own coordinates. Pure.
namespace TipPlacement {

// The horizontal stretch a tip may use.
struct Area {
    double left = 0;
    double right = 0;
    double width() const { return right - left; }
};

// How far the box's shadow (blur 10, 4 down) reaches past each of its edges.
inline const QMarginsF shadowReach(10, 6, 10, 14);

// The layer inset by 8; narrowed to the panel `bounds` (inset 6 at each side)
// when that leaves more than 120 points.
Area area(QSizeF layer, const std::optional<QRectF>& bounds);

// How wide the text may wrap: the area less 18 and, with a shortcut, less its
// width and 8 more; at most 440, at least 80.
double textWidthLimit(const Area& area, std::optional<double> shortcutWidth);

// The box's top left: 6 below the anchor when it ends more than 8 above the
// layer's bottom, else 6 above it but never above the layer's 8-point margin;
// centred on the anchor and kept inside the area, the right edge winning.
// A box that would cover one of the `notices`, or darken it with its shadow
// (`shadowReach`), takes the first of these that
// covers none: the other side when it fits, 6 right of the anchor, 6 left of
// it (centred on it vertically), each beside place only when it also leaves
// the `neighbours` (the controls next to the anchor's) uncovered; then below
// the anchor moved down past the notices; with none clear it stays where it was.
QPointF origin(QSizeF layer, const QRectF& anchor, const Area& area, QSizeF box, const QList<QRectF>& notices = {},
    const QList<QRectF>& neighbours = {});

}
