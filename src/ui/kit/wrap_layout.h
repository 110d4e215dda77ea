#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Items at their own sizes set left to right like words in a paragraph,
// `spacing` apart: an item starts a new line when the line already holds
// something (its next item would start right of the left edge) and the item
// would end past `width`. A new line starts `lineSpacing` below the tallest
// item of the line above, and items of one line share its top. So an item
// wider than `width` stands alone on its line and overflows it. Pure.

// Where each item goes, its top-left corner from (0, 0), at its own size.
QList<QRectF> wrapPlacements(const QList<QSizeF>& sizes, double width, double spacing, double lineSpacing);

// The size the items need: `width` itself when given, else (or when it is
// infinite) the widest line; the lines' height, 0 without items.
QSizeF wrapSize(const QList<QSizeF>& sizes, std::optional<double> width, double spacing, double lineSpacing);
