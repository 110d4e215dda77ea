#pragma once

#include "model/drop_state.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the dropdown panel goes, in the layer's own coordinates: on the side of
// its anchor with more room, inside the anchor's container and the window. Pure.
struct DropPlacement {
    QPointF origin; // the panel's top left
    double room = 0; // height available on the chosen side, at least 120
    bool below = true;

    static DropPlacement place(QSizeF layer, const QRectF& anchor, const std::optional<QRectF>& bounds, bool up,
        DropAlign align, double gap, QSizeF panel);
};
