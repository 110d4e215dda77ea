#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

// Places items of the given sizes left to right from the top-left corner,
// `spacing` apart; an item that is not first on its line and would pass
// `width` starts a new line `lineSpacing` below the tallest item of the line
// above. Items keep their sizes.
QList<QRectF> wrapPlacements(const QList<QSizeF>& sizes, double width, double spacing, double lineSpacing);
