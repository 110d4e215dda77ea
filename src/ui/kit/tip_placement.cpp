#include "ui/kit/tip_placement.h"

#include <algorithm>

namespace TipPlacement {

Area area(QSizeF layer, const std::optional<QRectF>& bounds)
{
    Area window{8, layer.width() - 8};
    if (!bounds)
        return window;
    const Area inner{std::max(window.left, bounds->left() + 6), std::min(window.right, bounds->right() - 6)};
    return inner.width() > 120 ? inner : window;
}

double textWidthLimit(const Area& area, std::optional<double> shortcutWidth)
{
    double limit = area.width() - 18;
    if (shortcutWidth)
        limit -= *shortcutWidth + 8;
    return std::max(std::min(limit, 440.0), 80.0);
}

QPointF origin(QSizeF layer, const QRectF& anchor, const Area& area, QSizeF box)
{
    const double y = layer.height() - 8 > anchor.bottom() + 6 + box.height()
        ? anchor.bottom() + 6
        : std::max(8.0, anchor.top() - 6 - box.height());
    const double x = std::min(area.right - box.width(), std::max(anchor.center().x() - box.width() / 2, area.left));
    return {x, y};
}

}
