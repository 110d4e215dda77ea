/*
 * Draws three small marks with QPainter paths. Each takes the largest centred square its box
 * allows, or a share of it, and places its points as fractions of that square's side, so the shape
 * keeps its proportions at any size. Painter state is saved and restored around each drawing. No
 * brush is set here, so the outlines stay hollow only while the caller's painter has none.
 */
#include "ui/diff/diff_glyphs.h"

#include "ui/kit/palette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The shorter side decides: a box of 20 by 16 with a share of 0.8 gives a square of 12.8 in the
// middle.
QRectF centredSquare(const QRectF& box, double share)
{
    const double side = std::min(box.width(), box.height()) * share;
    return QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
}

// A tenth of the side, but at least 1: a side of 16 gives 1.6, while sides of 10 and less all give
// 1.
QPen thinPen(const QColor& colour, double side)
{
    return QPen(colour, std::max(1.0, side * 0.1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}

void paintTickBox(QPainter& painter, const QRectF& box, bool ticked, const QColor& colour)
{
    const QRectF square = centredSquare(box, 0.8);
    const double side = square.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(square, side * 0.2, side * 0.2);
    if (ticked) {
        painter.fillPath(outline, colour);
        QPainterPath tick;
        tick.moveTo(square.left() + side * 0.25, square.top() + side * 0.52);
        tick.lineTo(square.left() + side * 0.43, square.top() + side * 0.7);
        tick.lineTo(square.left() + side * 0.76, square.top() + side * 0.32);
        // The tick takes the ink colour because it lies on the filled box, where `colour` itself
        // would not show.
        painter.setPen(QPen(Palette::ink, std::max(1.2, side * 0.14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
    } else {
        painter.setPen(QPen(colour, 1.2));
        painter.drawPath(outline);
    }
    painter.restore();
}

void paintBubbleGlyph(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const QRectF square = centredSquare(box, 1.0);
    const double s = square.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(thinPen(colour, s));
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(square.left(), square.top(), s, s * 0.72), s * 0.18, s * 0.18);
    // The tail starts at 0.68, inside the bubble that ends at 0.72, so the two shapes overlap and
    // unite into one outline with no edge across the joint.
    QPainterPath tail;
    tail.moveTo(square.left() + s * 0.22, square.top() + s * 0.68);
    tail.lineTo(square.left() + s * 0.2, square.bottom());
    tail.lineTo(square.left() + s * 0.48, square.top() + s * 0.72);
    painter.drawPath(bubble.united(tail));
    painter.drawLine(QPointF(square.left() + s * 0.25, square.top() + s * 0.27),
        QPointF(square.right() - s * 0.25, square.top() + s * 0.27));
    painter.drawLine(QPointF(square.left() + s * 0.25, square.top() + s * 0.47),
        QPointF(square.right() - s * 0.4, square.top() + s * 0.47));
    painter.restore();
}

void paintDocumentGlyph(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const QRectF square = centredSquare(box, 1.0);
    const double s = square.width();
    const double l = square.left() + s * 0.15;
    const double r = square.right() - s * 0.15;
    // The top edge stops this far before the right side and slants down by the same amount, which
    // cuts the corner at 45 degrees.
    const double fold = s * 0.28;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(thinPen(colour, s));
    QPainterPath page;
    page.moveTo(l, square.top());
    page.lineTo(r - fold, square.top());
    page.lineTo(r, square.top() + fold);
    page.lineTo(r, square.bottom());
    page.lineTo(l, square.bottom());
    page.closeSubpath();
    painter.drawPath(page);
    painter.drawLine(QPointF(l + s * 0.17, square.top() + s * 0.55), QPointF(r - s * 0.17, square.top() + s * 0.55));
    painter.drawLine(QPointF(l + s * 0.17, square.top() + s * 0.75), QPointF(r - s * 0.17, square.top() + s * 0.75));
    painter.restore();
}
