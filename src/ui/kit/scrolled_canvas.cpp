#include "ui/kit/scrolled_canvas.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <cstdlib>

void ScrolledCanvas::paint(
    QWidget& view, const QRect& area, QPoint scroll, const std::function<void(QPainter&, const QRect&)>& paint)
{
    QPainter onto(&view);
    const double ratio = view.devicePixelRatioF();
    // Rendered elsewhere (a grab at another scale): painted directly, the canvas left as it is.
    if (onto.paintEngine()->paintDevice()->devicePixelRatio() != ratio) {
        onto.setClipRect(area);
        paint(onto, area);
        return;
    }
    const QSize pixels = (QSizeF(view.size()) * ratio).toSize();
    if (m_pixels.size() != pixels || m_pixels.devicePixelRatio() != ratio) {
        m_pixels = QPixmap(pixels);
        // Filled once with transparency so that the pixmap keeps an alpha channel.
        m_pixels.fill(Qt::transparent);
        m_pixels.setDevicePixelRatio(ratio);
        m_at.reset();
    }
    const QRect whole = view.rect();
    QRegion stale;
    if (!m_at) {
        stale = whole;
    } else if (*m_at != scroll) {
        const QPoint moved = *m_at - scroll;
        const QPointF movedPixels = QPointF(moved) * ratio;
        // At a fractional ratio a move may fall between pixels: then it is all painted anew.
        const bool wholePixels = movedPixels == QPointF(movedPixels.toPoint());
        if (!wholePixels || std::abs(moved.x()) >= whole.width() || std::abs(moved.y()) >= whole.height()) {
            stale = whole;
        } else {
            m_pixels.scroll(movedPixels.toPoint().x(), movedPixels.toPoint().y(), m_pixels.rect());
            stale = QRegion(whole) - QRegion(whole.translated(moved));
        }
    }
    m_at = scroll;
    if (!stale.isEmpty()) {
        QPainter canvas(&m_pixels);
        canvas.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& part : stale)
            canvas.fillRect(part, Qt::transparent);
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (const QRect& part : stale) {
            canvas.save();
            canvas.setClipRect(part);
            paint(canvas, part);
            canvas.restore();
        }
    }
    onto.drawPixmap(area, m_pixels, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}
