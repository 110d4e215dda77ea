/*
 * Breaks items into lines in a single greedy pass that never looks ahead or moves an item already
 * placed. One public function returns the frames of that pass, the other its extent.
 */
#include "ui/kit/wrap_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// One walk for placing and measuring, so both break lines alike.
struct Wrapped {
    QList<QRectF> frames;
    double widest = 0;
    double height = 0;
};

Wrapped wrapLayoutWrap(const QList<QSizeF>& sizes, double width, double spacing, double lineSpacing)
{
    Wrapped out;
    out.frames.reserve(sizes.size());
    double x = 0;
    double y = 0;
    double lineHeight = 0;
    for (const QSizeF& size : sizes) {
        // With a width of 100, spacing 10 and items 40, 50 and 30 wide, the second ends at exactly
        // 100 and stays, while the third would start at 110 and goes to the next line.
        if (x > 0 && x + size.width() > width) {
            y += lineHeight + lineSpacing;
            x = 0;
            lineHeight = 0;
        }
        out.frames.append(QRectF(QPointF(x, y), size));
        out.widest = std::max(out.widest, x + size.width());
        lineHeight = std::max(lineHeight, size.height());
        x += size.width() + spacing;
    }
    // y is the top of the last line, whose height has not been added yet; without items both are
    // 0.
    out.height = y + lineHeight;
    return out;
}

}

QList<QRectF> wrapPlacements(const QList<QSizeF>& sizes, double width, double spacing, double lineSpacing)
{
    return wrapLayoutWrap(sizes, width, spacing, lineSpacing).frames;
}

QSizeF wrapSize(const QList<QSizeF>& sizes, std::optional<double> width, double spacing, double lineSpacing)
{
    // An unbounded width is no width: the size stays finite.
    const bool bounded = width && std::isfinite(*width);
    // Nothing ends past infinity, so without a bound all items land on one line and widest is that
    // line's length.
    const Wrapped wrapped =
        wrapLayoutWrap(sizes, bounded ? *width : std::numeric_limits<double>::infinity(), spacing, lineSpacing);
    return {bounded ? *width : wrapped.widest, wrapped.height};
}
