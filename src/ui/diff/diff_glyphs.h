#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The few small glyphs of the diff's headers and index that the bundled icon
// set lacks, drawn as paths so they tint and scale like text.

// A square box, filled and ticked when `ticked`, centred in `box`.
void paintTickBox(QPainter& painter, const QRectF& box, bool ticked, const QColor& colour);
// A speech bubble with two text lines: the comment count's mark.
void paintBubbleGlyph(QPainter& painter, const QRectF& box, const QColor& colour);
// A page with a folded corner and two text lines: a file of the index.
void paintDocumentGlyph(QPainter& painter, const QRectF& box, const QColor& colour);
