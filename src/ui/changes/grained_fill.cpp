/*
 * Fills a rounded rectangle with an even grey and paints grain over it, clipped to the same shape.
 */
#include "ui/changes/grained_fill.h"

#include "ui/kit/grain.h"

#include <QPainter>
#include <QPainterPath>

void paintGrainedFill(QPainter& painter, const QRectF& rect, double level, double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    // A level of 0.5 gives 127.5, rounded to 128.
    const int channel = int(std::lround(std::clamp(level, 0.0, 1.0) * 255));
    painter.fillPath(shape, QColor(channel, channel, channel));
    painter.setClipPath(shape);
    Grain::paint(painter, rect, 0.08);
    painter.restore();
}
