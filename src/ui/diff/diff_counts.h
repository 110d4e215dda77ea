#pragma once

#include <QRectF>

class QFontMetricsF;
class QPainter;

// A file's changed-line counts as the headers and the index show them: "+"
// and the added count in green, then "−" and the removed count in red,
// right-aligned in `rect`, in the painter's font.
double diffCountsWidth(const QFontMetricsF& metrics, int adds, int dels);
void paintDiffCounts(QPainter& painter, const QFontMetricsF& metrics, const QRectF& rect, int adds, int dels);
