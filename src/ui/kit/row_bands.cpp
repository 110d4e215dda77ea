/*
 * Splits a fill into bands short enough to stay on the painting thread. across() works in device
 * rows, maps each cut back to the painter's coordinates and skips bands that can't show; fill()
 * paints what it returns.
 */
#include "ui/kit/row_bands.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int bandRows = 30;

}

QList<QRectF> RowBands::across(const QPainter& painter, const QRectF& rect)
{
    const QTransform toDevice = painter.deviceTransform();
    // The cuts below need rows that stay level and run downwards, so a rotated, sheared or
    // vertically flipped painter gets the rectangle uncut.
    if (toDevice.type() > QTransform::TxScale || toDevice.m22() <= 0 || rect.isEmpty())
        return {rect};
    const double scale = toDevice.m22();
    const double shift = toDevice.dy();
    const double deviceTop = rect.top() * scale + shift;
    const double deviceBottom = rect.bottom() * scale + shift;
    if (deviceBottom - deviceTop <= bandRows)
        return {rect};
    // Only the rows the paint can reach: a tall widget in a scroll area
    // paints a window's height of itself.
    double shownTop = deviceTop;
    double shownBottom = deviceBottom;
    const auto within = [&](const QRectF& shown) {
        shownTop = std::max(shownTop, shown.top());
        shownBottom = std::min(shownBottom, shown.bottom());
    };
    // The system clip is already in device coordinates; the painter's own clip is not and has to
    // be mapped first.
    if (const QPaintEngine* engine = painter.paintEngine(); engine && !engine->systemClip().isEmpty())
        within(QRectF(engine->systemClip().boundingRect()));
    if (painter.hasClipping())
        within(toDevice.mapRect(painter.clipBoundingRect()));
    if (shownTop >= shownBottom)
        return {};
    // The cuts keep to one grid from the rectangle's first row, whatever is shown.
    const double first = std::floor(deviceTop);
    // At scale 2 without shift, a rectangle from 0 to 50 shown on device rows 35 to 70 starts at
    // row 30 and gives the bands 15 to 30 and 30 to 45.
    const double from = first + bandRows * std::floor((shownTop - first) / bandRows);
    const auto at = [&](double row) { return (row - shift) / scale; };
    QList<QRectF> bands;
    double top = from <= deviceTop ? rect.top() : at(from);
    for (double row = from + bandRows; row < deviceBottom; row += bandRows) {
        const double cut = at(row);
        bands.append(QRectF(rect.left(), top, rect.width(), cut - top));
        top = cut;
        if (row >= shownBottom)
            return bands;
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
