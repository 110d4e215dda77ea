#include "ui/kit/fade_edges.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>

FadeEdges::FadeEdges(QWidget* view, double top, double bottom)
    : QGraphicsEffect(view)
    , m_top(top)
    , m_bottom(bottom)
{
    view->setGraphicsEffect(this);
}

void FadeEdges::draw(QPainter* painter)
{
    QPoint offset;
    QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    // The pixmap is in device pixels whatever its ratio says.
    const double ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const int width = pixmap.width();
    const int height = pixmap.height();
    const int top = std::min(height, int(std::ceil(m_top * ratio)));
    const int bottom = std::min(height - top, int(std::ceil(m_bottom * ratio)));
    // Where a row of the pixmap lands, in the painter's units.
    const auto at = [&](int row) { return QPointF(offset) + QPointF(0, row / pixmap.devicePixelRatio()); };
    painter->save();
    painter->setWorldTransform(QTransform());
    // Only the edges are copied to take their fades: painting into the
    // source itself would copy all of it, on every frame.
    const auto faded = [&](int from, int rows, double clearAt) {
        QPixmap strip = pixmap.copy(0, from, width, rows);
        QPainter mask(&strip);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient fade(0, 0, 0, rows);
        fade.setColorAt(clearAt, Qt::transparent);
        fade.setColorAt(1 - clearAt, Qt::black);
        mask.fillRect(QRect(0, 0, width, rows), fade);
        mask.end();
        painter->drawPixmap(at(from), strip);
    };
    if (top > 0)
        faded(0, top, 0);
    if (height - top - bottom > 0)
        painter->drawPixmap(at(top), pixmap, QRectF(0, top, width, height - top - bottom));
    if (bottom > 0)
        faded(height - bottom, bottom, 1);
    painter->restore();
}

FadeEdges* fadeEdges(QWidget* view, double top, double bottom) { return new FadeEdges(view, top, bottom); }
