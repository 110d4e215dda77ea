#include "ui/kit/surfaces.h"

#include "ui/kit/grain.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_bands.h"

#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One pass of a box blur along rows (or columns) of an 8-bit alpha image.
void boxPass(QImage& image, int reach, bool alongRows)
{
    const int lines = alongRows ? image.height() : image.width();
    const int length = alongRows ? image.width() : image.height();
    // Straight into the pixels: scanLine() checks for a shared copy on every call.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const qsizetype lineStep = alongRows ? stride : 1;
    const qsizetype pixelStep = alongRows ? 1 : stride;
    std::vector<int> sums(std::size_t(length) + 1);
    for (int line = 0; line < lines; ++line) {
        uchar* const first = bits + line * lineStep;
        auto at = [&](int i) -> uchar& { return first[i * pixelStep]; };
        sums[0] = 0;
        for (int i = 0; i < length; ++i)
            sums[std::size_t(i) + 1] = sums[std::size_t(i)] + at(i);
        const int width = 2 * reach + 1;
        for (int i = 0; i < length; ++i) {
            const int from = std::max(0, i - reach), to = std::min(length, i + reach + 1);
            at(i) = uchar((sums[std::size_t(to)] - sums[std::size_t(from)]) / width);
        }
    }
}

// The shadow mask of a rounded rectangle of `size`, with room for the blur around it.
QImage shadowMask(QSizeF size, double radius, double blur)
{
    const int margin = int(std::ceil(blur * 1.5));
    QImage mask(
        int(std::ceil(size.width())) + 2 * margin, int(std::ceil(size.height())) + 2 * margin, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(Surfaces::rounded(QRectF(QPointF(margin, margin), size), radius), Qt::black);
    }
    // Three box passes each way approximate a Gaussian of sigma blur / 2.
    const int reach = std::max(1, int(std::round(std::sqrt(blur * blur + 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(mask, reach, true);
        boxPass(mask, reach, false);
    }
    return mask;
}

}

QPainterPath Surfaces::rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void Surfaces::fill(QPainter& painter, const QRectF& rect, double radius, const QColor& colour)
{
    if (colour.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // An opaque fill stays on this thread whole.
    const QList<QRectF> bands = colour.alpha() == 255 ? QList<QRectF>{rect} : RowBands::across(painter, rect);
    if (bands.size() == 1) {
        painter.fillPath(rounded(rect, radius), colour);
        painter.restore();
        return;
    }
    // Band by band: the straight middle as rectangles; a band at a rounded
    // end from a short shape with the same sides, held to the band, that
    // reaches far enough past it to keep its own corners out of it and whole
    // (a shape under twice its radius would shrink them).
    for (qsizetype i = 0; i < bands.size(); ++i) {
        const QRectF& band = bands[i];
        if (band.top() >= rect.top() + radius && band.bottom() <= rect.bottom() - radius) {
            QPainterPath body;
            body.addRect(band);
            painter.fillPath(body, colour);
            continue;
        }
        const double top = std::max(rect.top(), band.top() - 2 * radius - 2);
        const double bottom = std::min(rect.bottom(), band.bottom() + 2 * radius + 2);
        // The outer ends of the clip reach past the shape, whose edge rows
        // may be partly covered.
        QRectF clip = band.adjusted(-2, 0, 2, 0);
        if (i == 0)
            clip.setTop(rect.top() - 2);
        if (i == bands.size() - 1)
            clip.setBottom(rect.bottom() + 2);
        painter.save();
        painter.setClipRect(clip, Qt::IntersectClip);
        painter.fillPath(rounded(QRectF(rect.left(), top, rect.width(), bottom - top), radius), colour);
        painter.restore();
    }
    painter.restore();
}

void Surfaces::outline(QPainter& painter, const QRectF& rect, double radius, const QColor& colour)
{
    if (colour.alpha() == 0)
        return;
    const QRectF line = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const double bend = std::max(0.0, radius - 0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    if (2 * bend > line.width() || 2 * bend > line.height()) {
        // Corners squeezed into ellipses: a small shape, stroked whole.
        painter.setPen(QPen(colour, 1));
        painter.drawPath(rounded(line, bend));
        painter.restore();
        return;
    }
    // Stroked whole, a tall outline costs the rasterizer every row it spans
    // (a millisecond for a panel): the straight sides are filled as 1-point
    // strips, only the corners stroked, to the same pixels.
    // Where the strips meet the corners; square corners belong to the top and
    // bottom strips.
    const double reach = bend > 0 ? bend + 0.5 : 0;
    const double sideReach = bend > 0 ? reach : 1;
    const double across = rect.width() - 2 * reach;
    const double down = rect.height() - 2 * sideReach;
    painter.fillRect(QRectF(rect.left() + reach, rect.top(), across, 1), colour);
    painter.fillRect(QRectF(rect.left() + reach, rect.bottom() - 1, across, 1), colour);
    RowBands::fill(painter, QRectF(rect.left(), rect.top() + sideReach, 1, down), colour);
    RowBands::fill(painter, QRectF(rect.right() - 1, rect.top() + sideReach, 1, down), colour);
    if (bend > 0) {
        QPen pen(colour, 1);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        const double size = 2 * bend;
        const QRectF corners[] = {QRectF(line.right() - size, line.top(), size, size),
            QRectF(line.left(), line.top(), size, size), QRectF(line.left(), line.bottom() - size, size, size),
            QRectF(line.right() - size, line.bottom() - size, size, size)};
        QPainterPath arcs;
        for (int quarter = 0; quarter < 4; ++quarter) {
            arcs.arcMoveTo(corners[quarter], 90 * quarter);
            arcs.arcTo(corners[quarter], 90 * quarter, 90);
        }
        painter.drawPath(arcs);
    }
    painter.restore();
}

void Surfaces::shadow(
    QPainter& painter, const QRectF& rect, double radius, double blur, QPointF offset, const QColor& colour)
{
    // A sheet or a tip paints the same shadow on every frame of its animation.
    const QString key = QStringLiteral("%1x%2r%3b%4c%5")
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(radius)
                            .arg(blur)
                            .arg(colour.rgba(), 0, 16);
    static QHash<QString, QImage> tintedShadows;
    auto found = tintedShadows.constFind(key);
    if (found == tintedShadows.constEnd()) {
        const QImage mask = shadowMask(rect.size(), radius, blur);
        QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
        tinted.fill(colour);
        {
            QPainter p(&tinted);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, mask);
        }
        if (tintedShadows.size() > 64)
            tintedShadows.clear();
        found = tintedShadows.insert(key, tinted);
    }
    const int margin = int(std::ceil(blur * 1.5));
    painter.drawImage(rect.topLeft() + offset - QPointF(margin, margin), *found);
}

void Surfaces::card(QPainter& painter, const QRectF& rect)
{
    constexpr double radius = 9;
    shadow(painter, rect, radius, 18, QPointF(0, 8), Palette::black(0.55));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = rounded(rect, radius);
    painter.fillPath(shape, Palette::rgb(22, 22, 22));
    painter.setClipPath(shape, Qt::IntersectClip);
    Grain::paint(painter, rect, 0.08);
    painter.restore();
    outline(painter, rect, radius, Palette::white(0.08));
}

void Surfaces::rowSelection(QPainter& painter, const QRectF& rect, bool on)
{
    if (!on)
        return;
    fill(painter, rect, 6, Palette::selection);
    fill(painter, QRectF(rect.left(), rect.top() + 7, 2.5, std::max(0.0, rect.height() - 14)), 1.25, Palette::bright);
}
