#include "ui/kit/grain.h"

#include "model/showcase.h"
#include "platform/defaults.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_bands.h"
#include "ui/kit/surfaces.h"

#include <QFuture>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString grainKey = QStringLiteral("grainOn");

// The tile for one opacity and pixel ratio, its alpha already scaled and its
// pixels those of the device: tiling it is a plain blend, where the run's
// tile would be scaled and faded anew for every paint.
const QPixmap& tileFor(double shown, double ratio)
{
    static QHash<std::pair<int, int>, QPixmap> tiles;
    const std::pair<int, int> key(int(std::lround(shown * 1000)), int(std::lround(ratio * 100)));
    if (const auto found = tiles.constFind(key); found != tiles.cend())
        return *found;
    const QImage& source = Grain::image();
    const int side = std::max(1, int(std::lround(source.width() / source.devicePixelRatio() * ratio)));
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        QPainter painter(&tile);
        painter.setOpacity(shown);
        painter.drawImage(tile.rect(), source, source.rect());
    }
    QPixmap pixmap = QPixmap::fromImage(tile);
    pixmap.setDevicePixelRatio(ratio);
    return *tiles.insert(key, pixmap);
}

// tileFor()'s tile laid over `colour`, as a surface filled with it shows it.
const QPixmap& tileOver(const QColor& colour, double shown, double ratio)
{
    static QHash<std::pair<QRgb, std::pair<int, int>>, QPixmap> tiles;
    const std::pair<QRgb, std::pair<int, int>> key(
        colour.rgba(), {int(std::lround(shown * 1000)), int(std::lround(ratio * 100))});
    if (const auto found = tiles.constFind(key); found != tiles.cend())
        return *found;
    const QPixmap& grain = tileFor(shown, ratio);
    QImage tile(grain.size(), QImage::Format_ARGB32_Premultiplied);
    tile.setDevicePixelRatio(ratio);
    {
        QPainter painter(&tile);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRectF(QPointF(), grain.deviceIndependentSize()), colour);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawPixmap(QPointF(), grain);
    }
    QPixmap pixmap = QPixmap::fromImage(tile);
    pixmap.setDevicePixelRatio(ratio);
    return *tiles.insert(key, pixmap);
}

// `tile` over `area`, its first pixel at the painter's origin, band by band.
void tileInBands(QPainter& painter, const QRectF& area, const QPixmap& tile)
{
    for (const QRectF& band : RowBands::across(painter, area))
        painter.drawTiledPixmap(band, tile, band.topLeft());
}

QFuture<QImage> making()
{
    // Seeded once from the system: each draw from the system's own source
    // costs a hardware seed, and a tile takes 196,608 draws.
    static const QFuture<QImage> made = QtConcurrent::run([] {
        QRandomGenerator random = QRandomGenerator::securelySeeded();
        return Grain::makeImage(random);
    });
    return made;
}

}

QImage Grain::makeImage(QRandomGenerator& random)
{
    QImage tile(256, 256, QImage::Format_ARGB32_Premultiplied);
    // A speck is the mean of three uniform draws in [-1, 1], each 16 bits of
    // a 32-bit draw; a row's draws come in one call. Whole numbers throughout:
    // the tile is part of the first frame.
    constexpr int full = 3 * 65535;
    std::vector<quint32> draws(std::size_t(tile.width()) * 3 / 2);
    for (int y = 0; y < tile.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
        random.fillRange(draws.data(), qsizetype(draws.size()));
        const auto* halves = reinterpret_cast<const quint16*>(draws.data());
        for (int x = 0; x < tile.width(); ++x) {
            const quint16* three = halves + std::size_t(x) * 3;
            // Twice the sum less its middle: -full to full for a mean of -1 to 1.
            const int centred = 2 * (int(three[0]) + int(three[1]) + int(three[2])) - full;
            const int a = std::abs(centred) * 154 / full;
            const int white = centred > 0 ? a : 0;
            row[x] = qRgba(white, white, white, a);
        }
    }
    tile.setDevicePixelRatio(2);
    return tile;
}

void Grain::prepare() { making(); }

const QImage& Grain::image()
{
    static const QImage tile = making().result();
    return tile;
}

double Grain::opacity(double strength)
{
    if (!showcaseRepos().isEmpty())
        return 0;
    return Defaults::shared().boolValue(grainKey, true) ? strength : 0;
}

void Grain::paint(QPainter& painter, const QRectF& area, double strength)
{
    const double shown = opacity(strength);
    if (shown <= 0)
        return;
    const QPixmap& tile = tileFor(shown, painter.device() ? painter.device()->devicePixelRatio() : 1.0);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    tileInBands(painter, area, tile);
    painter.restore();
}

void Grain::fill(QPainter& painter, const QRectF& area, const QColor& colour, double strength)
{
    const double shown = opacity(strength);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (shown <= 0) {
        painter.fillRect(area, colour);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
        tileInBands(painter, area, tileOver(colour, shown, ratio));
    }
    painter.restore();
}

void Grain::paintPanel(QPainter& painter, const QRect& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setClipPath(Surfaces::rounded(card, 10));
    RowBands::fill(painter, rect, Palette::panelFill);
    paint(painter, rect, 0.08);
    painter.setClipping(false);
    Surfaces::outline(painter, card, 10, Palette::white(0.07));
    painter.restore();
}

void Grain::follow(QWidget* widget)
{
    QObject::connect(&Defaults::shared(), &Defaults::changed, widget, [widget](const QString& key) {
        if (key == grainKey)
            widget->update();
    });
}
