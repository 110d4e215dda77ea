/*
 * Works out the tip's room, its wrapping width and its position from plain rectangles, with no
 * widget or state. The caller takes the area first, derives the text width and box size from it,
 * and then passes both to origin(). All rectangles must share the layer's coordinates.
 */
#include "ui/kit/tip_placement.h"

#include <algorithm>

namespace TipPlacement {

Area area(QSizeF layer, const std::optional<QRectF>& bounds)
{
    Area window{8, layer.width() - 8};
    if (!bounds)
        return window;
    // In a layer 800 wide the window area is 8 to 792. A panel from 100 to 300 narrows it to 106
    // to 294; one from 100 to 230 would leave only 118, so the window area is used.
    const Area inner{std::max(window.left, bounds->left() + 6), std::min(window.right, bounds->right() - 6)};
    return inner.width() > 120 ? inner : window;
}

double textWidthLimit(const Area& area, std::optional<double> shortcutWidth)
{
    double limit = area.width() - 18;
    if (shortcutWidth)
        limit -= *shortcutWidth + 8;
    // The lower bound is applied last, so a very narrow area still gives 80, even if the box then
    // sticks out of it.
    return std::max(std::min(limit, 440.0), 80.0);
}

QPointF origin(QSizeF layer, const QRectF& anchor, const Area& area, QSizeF box, const QList<QRectF>& notices,
    const QList<QRectF>& neighbours)
{
    const bool fitsBelow = layer.height() - 8 > anchor.bottom() + 6 + box.height();
    const double aboveY = anchor.top() - 6 - box.height();
    const double x = std::min(area.right - box.width(), std::max(anchor.center().x() - box.width() / 2, area.left));
    const QPointF usual(x, fitsBelow ? anchor.bottom() + 6 : std::max(8.0, aboveY));
    const auto clearOf = [&box](QPointF at, const QList<QRectF>& frames, const QMarginsF& reach) {
        const QRectF placed = QRectF(at, box).marginsAdded(reach);
        return std::none_of(
            frames.begin(), frames.end(), [&placed](const QRectF& frame) { return frame.intersects(placed); });
    };
    // The shadow darkens words as the box hides them.
    const auto clear = [&](QPointF at) { return clearOf(at, notices, shadowReach); };
    if (clear(usual))
        return usual;
    QList<QPointF> others;
    if (fitsBelow && aboveY >= 8)
        others.append(QPointF(x, aboveY));
    // The inner maximum keeps the upper bound from falling below 8 when the box is taller than the
    // layer, as std::clamp requires.
    const double besideY =
        std::clamp(anchor.center().y() - box.height() / 2, 8.0, std::max(8.0, layer.height() - 8 - box.height()));
    // Beside the anchor a box would hide what sits next to it.
    const QPointF right(anchor.right() + 6, besideY), left(anchor.left() - 6 - box.width(), besideY);
    if (anchor.right() + 6 + box.width() <= area.right && clearOf(right, neighbours, {}))
        others.append(right);
    if (anchor.left() - 6 - box.width() >= area.left && clearOf(left, neighbours, {}))
        others.append(left);
    for (const QPointF& at : std::as_const(others)) {
        if (clear(at))
            return at;
    }
    // Still below its control, moved down past the notices it would cover.
    QPointF below(x, anchor.bottom() + 6);
    // Moving past one notice can run into another, so the check repeats, at most once per notice.
    // A notice ending at 120 moves the box to 120 + 6 + 6 = 132, which leaves its shadow 6 clear.
    for (qsizetype i = 0; fitsBelow && i < notices.size() && !clear(below); ++i) {
        const QRectF placed = QRectF(below, box).marginsAdded(shadowReach);
        for (const QRectF& notice : notices) {
            if (notice.intersects(placed))
                below.setY(std::max(below.y(), notice.bottom() + 6 + shadowReach.top()));
        }
    }
    if (fitsBelow && clear(below) && below.y() + box.height() <= layer.height() - 8)
        return below;
    return usual;
}

}
