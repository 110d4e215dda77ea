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
    {
        QPainter mask(&pixmap);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        if (top > 0) {
            QLinearGradient fade(0, 0, 0, top);
            fade.setColorAt(0, Qt::transparent);
            fade.setColorAt(1, Qt::black);
            mask.fillRect(QRect(0, 0, width, top), fade);
        }
        if (bottom > 0) {
            QLinearGradient fade(0, height - bottom, 0, height);
            fade.setColorAt(0, Qt::black);
            fade.setColorAt(1, Qt::transparent);
            mask.fillRect(QRect(0, height - bottom, width, bottom), fade);
        }
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

FadeEdges* fadeEdges(QWidget* view, double top, double bottom) { return new FadeEdges(view, top, bottom); }
