#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

class QPainter;
class QWidget;

// What a painted scroll area drew, kept between frames on a transparent
// pixmap: a scroll moves the pixels kept and paints only the strip it
// uncovers. The area stays see-through (its backdrop is its parents'), which
// the backing store's own scroll would not allow.
//
// GUI thread only.
class ScrolledCanvas {
public:
    // Paints `area` (a part of `view`) from the canvas, after bringing the
    // canvas to the view's size and to `scroll`: `paint` draws what a new or
    // uncovered part shows, on a cleared canvas, clipped to that part. Both
    // take the view's coordinates. Rendered at another scale than the
    // view's, it paints directly.
    void paint(
        QWidget& view, const QRect& area, QPoint scroll, const std::function<void(QPainter&, const QRect&)>& paint);
    // Everything is painted anew next time (the rows or how they look changed).
    void invalidate() { m_at.reset(); }

private:
    QPixmap m_pixels;
    std::optional<QPoint> m_at; // the scroll the pixels were painted at
};
