#pragma once

#include <QDateTime>
#include <QRectF>

// Everything a painted list hands a row to paint it: where, in which state,
// at what time and text size. Row painters read only this and their own
// data, so a test can paint a row into an image without a list. A plain value.
struct RowPaintContext {
    QRectF rect; // the row's frame in the painter's coordinates
    bool hovered = false; // the pointer rests on the row
    int hoveredPart = 0; // the part under the pointer (ListRows::partAt); 0 is the row itself
    bool pressed = false; // the left button went down on the row and is still down
    bool selected = false;
    QDateTime now; // the list's time, for ages and what moves with time
    int textSize = 0; // the text-size level the row is measured at (TextSize::index)
};
