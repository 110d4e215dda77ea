#include "ui/kit/wrap_layout.h"

#include <algorithm>

QList<QRectF> wrapPlacements(const QList<QSizeF>& sizes, double width, double spacing, double lineSpacing)
{
    QList<QRectF> placed;
    placed.reserve(sizes.size());
    double x = 0;
    double y = 0;
    double lineHeight = 0;
    bool lineStarted = false;
    for (const QSizeF& size : sizes) {
        if (lineStarted && x + size.width() > width) {
            y += lineHeight + lineSpacing;
            x = 0;
            lineHeight = 0;
        }
        placed.append(QRectF(QPointF(x, y), size));
        x += size.width() + spacing;
        lineHeight = std::max(lineHeight, size.height());
        lineStarted = true;
    }
    return placed;
}
