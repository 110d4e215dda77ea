/*
 * Picks a side of the anchor first, then clamps to the container and lastly to the window, so the
 * window's limits win.
 */
#include "ui/kit/confirm_placement.h"

#include <algorithm>

QPointF placeConfirmCard(
    QSizeF layer, const std::optional<QRectF>& anchor, const std::optional<QRectF>& container, QSizeF card)
{
    const double W = layer.width(), H = layer.height(), w = card.width(), h = card.height();
    if (!anchor)
        return {W / 2 - w / 2, H / 2 - h / 2};
    const QRectF& A = *anchor;
    // With H 600, a card 200 high and an anchor from 370 to 390, below would need 598 but only 592
    // is there, so top is 370 - 8 - 200 = 162.
    double top = H - 8 >= A.bottom() + 8 + h ? A.bottom() + 8 : A.top() - 8 - h;
    const QRectF B = container && container->width() >= w + 16 ? *container : QRectF(0, 0, W, H);
    double left = A.center().x() > B.center().x() ? A.right() - w : A.left();
    left = std::min(B.right() - 8 - w, std::max(left, B.left() + 8));
    left = std::min(W - w - 8, std::max(8.0, left));
    top = std::min(H - h - 8, std::max(8.0, top));
    return {left, top};
}
