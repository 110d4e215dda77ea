#pragma once

#include <QColor>
#include <QList>
#include <QRectF>

class QPainter;

// Qt's raster engine hands a fill of 96 spans or more (a span is a run of one
// row) to the global thread pool and waits for it: some 80 µs for a thin
// strip, more while the pool's threads are busy, where the same fill on the
// painting thread takes one. Cut across into bands of fewer rows, a fill stays
// on the painting thread and paints the same pixels.
namespace RowBands {

// `rect` cut across at whole device rows into bands of at most 30 device rows
// each (an antialiased row is at most three spans), leaving out those the
// painter's clip and its device's paint region keep off. A painter that
// rotates or shears gets `rect` whole.
QList<QRectF> across(const QPainter& painter, const QRectF& rect);

// `rect` filled with `colour`, band by band where Qt would hand it on.
void fill(QPainter& painter, const QRectF& rect, const QColor& colour);

}
