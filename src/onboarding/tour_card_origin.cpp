/*
 * Tries the sides of a region in a fixed order and returns at the first one where the card fits,
 * so an earlier side wins even when a later one has more room.
 */
#include "onboarding/tour_card_origin.h"

#include <algorithm>

namespace {

constexpr double edge = 16;
constexpr double topClear = 60;

}

QPointF tourCardOrigin(const std::optional<QRectF>& region, const TourCardPlacement& placement)
{
    const double W = placement.window.width();
    const double H = placement.window.height();
    const double w = placement.card.width();
    const double h = placement.card.height();
    const double g = placement.gap;
    if (!region)
        return {(W - w) * 0.5, (H - h) * 0.5};
    const QRectF r = *region;
    // The bottom limit is applied last and so wins over the top one. In a window 600 high with a
    // card 200 high, a region top of 20 gives 60 and one of 500 gives 384.
    const double level = std::min(H - h - edge, std::max(topClear, r.top()));
    if (r.right() + g + w <= W - edge)
        return {r.right() + g, level};
    if (r.left() - g - w >= edge)
        return {r.left() - g - w, level};
    const double across = std::min(W - w - edge, std::max(edge, r.center().x() - 0.5 * w));
    if (r.top() - g - h >= edge)
        return {across, r.top() - g - h};
    if (r.bottom() + g + h <= H - edge)
        return {across, r.bottom() + g};
    return {std::min(W - w - edge, r.right() - w - edge), std::max(topClear, r.top() + edge)};
}
