#include "ui/diff/diff_hunk_row.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double headingGap = 10;

}

void paintDiffHunkRow(QPainter& painter, const QRectF& rect, double gutter, const QString& heading)
{
    painter.fillRect(rect, Palette::white(0.015));
    const QFont font = monoFont(11.5);
    painter.setFont(font);
    painter.setPen(Palette::faint);
    painter.drawText(QRectF(rect.left(), rect.top(), gutter, rect.height()), Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("\u22EF"));
    const QRectF text(rect.left() + gutter + headingGap, rect.top(), rect.width() - gutter - headingGap, rect.height());
    const QString shown = QFontMetricsF(font).elidedText(heading.left(1000), Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
}
