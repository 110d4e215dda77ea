/*
 * Measures and paints a pair of line counts from the same texts and the same gap, so a caller who
 * reserves the measured width gets exactly the room the painting takes, as long as the painter's
 * font matches the metrics.
 */
#include "ui/diff/diff_counts.h"

#include "ui/kit/palette.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double countsGap = 6;

QString addedText(int adds) { return QStringLiteral("+") + QString::number(adds); }

QString removedText(int dels) { return QStringLiteral("\u2212") + QString::number(dels); }

}

double diffCountsWidth(const QFontMetricsF& metrics, int adds, int dels)
{
    return metrics.horizontalAdvance(addedText(adds)) + countsGap + metrics.horizontalAdvance(removedText(dels));
}

void paintDiffCounts(QPainter& painter, const QFontMetricsF& metrics, const QRectF& rect, int adds, int dels)
{
    const QString removed = removedText(dels);
    const double removedWidth = metrics.horizontalAdvance(removed);
    painter.setPen(Palette::danger);
    // The removed count sits at the right edge and the added one is placed back from it: with
    // widths 20 and 30 the added count starts 56 left of the edge. The extra 1 is slack against
    // rounding of the text width.
    painter.drawText(QRectF(rect.right() - removedWidth, rect.top(), removedWidth + 1, rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter, removed);
    const QString added = addedText(adds);
    const double addedWidth = metrics.horizontalAdvance(added);
    painter.setPen(Palette::good);
    painter.drawText(
        QRectF(rect.right() - removedWidth - countsGap - addedWidth, rect.top(), addedWidth + 1, rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter, added);
}
