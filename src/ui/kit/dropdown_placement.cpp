/*
 * Chooses the side first, then clamps the panel sideways to its container if it fits there, and
 * last to the window.
 */
#include "ui/kit/dropdown_placement.h"

#include <algorithm>

DropPlacement DropPlacement::place(QSizeF layer, const QRectF& anchor, const std::optional<QRectF>& bounds, bool up,
    DropAlign align, double gap, QSizeF panel)
{
    const double W = layer.width(), H = layer.height(), w = panel.width(), h = panel.height();
    double x = align == DropAlign::trailing ? anchor.right() - w
        : align == DropAlign::center        ? anchor.center().x() - w * 0.5
                                            : anchor.left();
    const double roomBelow = H - anchor.bottom() - gap - 8;
    const double roomAbove = anchor.top() - gap - 8;
    // The preferred side is kept while it has 260 of room. With a height of 600, a gap of 8 and an
    // anchor from 300 to 330, below has 254 and above 284, so the panel opens above.
    const bool below = up ? roomAbove < 260 && roomAbove < roomBelow : roomBelow >= 260 || roomAbove <= roomBelow;
    double y = below ? anchor.bottom() + gap : anchor.top() - gap - h;

    const double left = bounds ? std::max(bounds->left() + 8, 8.0) : 8;
    const double right = bounds ? std::min(bounds->right() - 8, W - 8) : W - 8;
    if (right - w >= left)
        x = std::min(std::max(x, left), right - w);
    x = std::min(std::max(x, 8.0), W - w - 8);
    y = std::min(std::max(y, 8.0), H - h - 8);
    return {{x, y}, std::max(below ? roomBelow : roomAbove, 120.0), below};
}
