#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the tour's card goes beside the region its step points at, in the
// window's content coordinates. Pure.
struct TourCardPlacement {
    QSizeF window;
    QSizeF card;
    double gap = 14;
};

// The card's top-left corner: centred in the window without a region;
// otherwise right of the region, else left of it (level with its top, at
// least 60 from the window's top and 16 clear of its bottom), else centred
// above it, else below it, else inside it near its top-right corner. Every
// other edge keeps 16 points from the window's; the result is not clamped, so
// in a window too small for the card it lies partly outside.
QPointF tourCardOrigin(const std::optional<QRectF>& region, const TourCardPlacement& placement);
