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

QPointF origin(QSizeF layer, const QRectF& anchor, const Area& area, QSizeF box, const QList<QRectF>& notices)
{
    const bool fitsBelow = layer.height() - 8 > anchor.bottom() + 6 + box.height();
    const double aboveY = anchor.top() - 6 - box.height();
    const double x = std::min(area.right - box.width(), std::max(anchor.center().x() - box.width() / 2, area.left));
    const QPointF usual(x, fitsBelow ? anchor.bottom() + 6 : std::max(8.0, aboveY));
    const auto clear = [&](QPointF at) {
        const QRectF placed(at, box);
        return std::none_of(
            notices.begin(), notices.end(), [&placed](const QRectF& notice) { return notice.intersects(placed); });
    };
    if (clear(usual))
        return usual;
    QList<QPointF> others;
    if (fitsBelow && aboveY >= 8)
        others.append(QPointF(x, aboveY));
    const double besideY =
        std::clamp(anchor.center().y() - box.height() / 2, 8.0, std::max(8.0, layer.height() - 8 - box.height()));
    if (anchor.right() + 6 + box.width() <= area.right)
        others.append(QPointF(anchor.right() + 6, besideY));
    if (anchor.left() - 6 - box.width() >= area.left)
        others.append(QPointF(anchor.left() - 6 - box.width(), besideY));
    for (const QPointF& at : std::as_const(others)) {
        if (clear(at))
            return at;
    }
    return usual;
}

}
