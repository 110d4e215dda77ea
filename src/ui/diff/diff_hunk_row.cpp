/*
 * Paints a hunk's separator row: the wash, the mark at the gutter's end, then the heading cut to
 * one line. The short form only fills in a default look and hands over to the long one.
 */
#include "ui/diff/diff_hunk_row.h"

#include "ui/kit/palette.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double headingGap = 10;

}

void paintDiffHunkRow(QPainter& painter, const QRectF& rect, double gutter, const QString& heading)
{
    paintDiffHunkRow(painter, rect, gutter, heading, DiffHunkRowLook{QStringLiteral("\u22EF"), Palette::faint, 0});
}

void paintDiffHunkRow(
    QPainter& painter, const QRectF& rect, double gutter, const QString& heading, const DiffHunkRowLook& look)
{
    painter.fillRect(rect, Palette::white(0.015));
    const QFont font = TypeScale::secondary.font();
    painter.setFont(font);
    painter.setPen(Palette::faint);
    painter.drawText(
        QRectF(rect.left(), rect.top(), gutter, rect.height()), Qt::AlignRight | Qt::AlignVCenter, look.mark);
    // A default-made QColor is invalid, which here stands for the faint colour.
    painter.setPen(look.heading.isValid() ? look.heading : Palette::faint);
    const QRectF text(rect.left() + gutter + headingGap, rect.top(),
        std::max(0.0, rect.width() - gutter - headingGap - look.trailing), rect.height());
    // Cutting to 1000 characters first bounds what a very long heading costs to measure.
    const QString shown = QFontMetricsF(font).elidedText(heading.left(1000), Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
}
