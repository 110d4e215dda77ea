#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The painted surfaces the kit's views share: rounded fills, outlines drawn
// inside a shape, soft shadows, the floating-card surface and the selected-row
// background. Free functions over a painter. GUI thread.
namespace Surfaces {

QPainterPath rounded(const QRectF& rect, double radius);

void fill(QPainter& painter, const QRectF& rect, double radius, const QColor& colour);

// A 1-point line just inside the edge of the rounded rectangle.
void outline(QPainter& painter, const QRectF& rect, double radius, const QColor& colour);

// The blurred shadow of a rounded rectangle, `blur` points soft, moved by `offset`.
void shadow(QPainter& painter, const QRectF& rect, double radius, double blur, QPointF offset, const QColor& colour);

// The floating card behind dropdown panels and confirmation cards: a 22-grey
// fill with grain, radius 9, a white 8 % outline and a deep shadow below.
void card(QPainter& painter, const QRectF& rect);

// The background of a list row: when `on`, the selection fill (radius 6) and a
// bright 2.5-point bar at the leading edge, inset 7 at top and bottom.
void rowSelection(QPainter& painter, const QRectF& rect, bool on);

}
