#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// The separator row that opens a hunk: "⋯" at the end of the gutter, then the
// hunk's heading on one line, faint, on a faint wash.
void paintDiffHunkRow(QPainter& painter, const QRectF& rect, double gutter, const QString& heading);
