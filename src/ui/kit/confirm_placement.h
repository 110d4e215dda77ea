#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the confirmation card goes, in the layer's own coordinates: 8 below
// its anchor, or above when it does not fit; its right edge on the anchor's
// when the anchor is in the right half of its container, else its left edge;
// within the container (when the card fits in it with 16 to spare) and the
// window, 8 points from their edges. Centred without an anchor. Pure.
QPointF placeConfirmCard(
    QSizeF layer, const std::optional<QRectF>& anchor, const std::optional<QRectF>& container, QSizeF card);
