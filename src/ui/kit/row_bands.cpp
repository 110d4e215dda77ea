#include "ui/kit/row_bands.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int bandRows = 30;

}

QList<QRectF> RowBands::across(const QPainter& painter, const QRectF& rect)
{
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || toDevice.m22() <= 0 || rect.isEmpty())
        return {rect};
    const double scale = toDevice.m22();
    const double shift = toDevice.dy();
    const double deviceTop = rect.top() * scale + shift;
    const double deviceBottom = rect.bottom() * scale + shift;
    if (deviceBottom - deviceTop <= bandRows)
        return {rect};
    QList<QRectF> bands;
    double top = rect.top();
    for (double row = std::floor(deviceTop) + bandRows; row < deviceBottom; row += bandRows) {
        const double cut = (row - shift) / scale;
        bands.append(QRectF(rect.left(), top, rect.width(), cut - top));
        top = cut;
    }
    bands.append(QRectF(rect.left(), top, rect.width(), rect.bottom() - top));
    return bands;
}

void RowBands::fill(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    // Qt fills an opaque colour on this thread whole.
    if (colour.alpha() == 255 && painter.compositionMode() == QPainter::CompositionMode_SourceOver) {
        painter.fillRect(rect, colour);
        return;
    }
    for (const QRectF& band : across(painter, rect))
        painter.fillRect(band, colour);
}
