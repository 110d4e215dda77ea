#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// How a hunk row reads: its gutter mark, the heading's colour, and the room
// kept free at the right for the owner's buttons.
struct DiffHunkRowLook {
    QString mark = QStringLiteral("\u22EF");
    QColor heading;
    double trailing = 0;
};

// The separator row that opens a hunk: "⋯" at the end of the gutter, then the
// hunk's heading on one line, faint, on a faint wash.
void paintDiffHunkRow(QPainter& painter, const QRectF& rect, double gutter, const QString& heading);
// The same row in another look.
void paintDiffHunkRow(
    QPainter& painter, const QRectF& rect, double gutter, const QString& heading, const DiffHunkRowLook& look);
