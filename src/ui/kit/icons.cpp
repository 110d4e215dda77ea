/*
 * Turns a symbol name into a tinted picture in stages: name to resource path, path to an untinted
 * shape, shape to a coloured image. Shapes are kept by path, pixel size and weight, tinted images
 * by symbol, side, colour, ratio and weight, so a new colour costs a fill and not another SVG
 * rendering. prepare() starts the shape stage on a worker, and a later paint() picks up that
 * result or waits for it, provided both arrive at the same pixel size and weight.
 */
#include "ui/kit/icons.h"

#include <QFile>
#include <QFuture>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

// The resources live in a static library; their registration must be named
// once so the linker keeps it. Outside any namespace, as the macro requires.
static void loadIconResources()
{
    // A static initialiser runs once, so later calls cost next to nothing.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(loaded);
}

namespace {

// System-symbol name → icon file in the bundled set.
const QHash<QString, QString>& files()
{
    // Several names may share a picture: "stop" and "square" both give "square". A name missing
    // here resolves to an empty path and is not drawn.
    static const QHash<QString, QString> table{
        {QStringLiteral("plus"), QStringLiteral("plus")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("search")},
        {QStringLiteral("arrow.up.right"), QStringLiteral("arrow-up-right")},
        {QStringLiteral("chevron.left"), QStringLiteral("chevron-left")},
        {QStringLiteral("chevron.right"), QStringLiteral("chevron-right")},
        {QStringLiteral("ellipsis"), QStringLiteral("ellipsis")},
        {QStringLiteral("line.3.horizontal"), QStringLiteral("menu")},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("code-xml")},
        {QStringLiteral("trash"), QStringLiteral("trash-2")},
        {QStringLiteral("sidebar.left"), QStringLiteral("panel-left")},
        {QStringLiteral("chevron.down"), QStringLiteral("chevron-down")},
        {QStringLiteral("bell"), QStringLiteral("bell")},
        {QStringLiteral("bell.badge"), QStringLiteral("bell-dot")},
        {QStringLiteral("checkmark"), QStringLiteral("check")},
        {QStringLiteral("gearshape"), QStringLiteral("settings")},
        {QStringLiteral("terminal"), QStringLiteral("terminal")},
        {QStringLiteral("terminal.fill"), QStringLiteral("square-terminal")},
        {QStringLiteral("arrow.triangle.branch"), QStringLiteral("git-branch")},
        {QStringLiteral("xmark"), QStringLiteral("x")},
        {QStringLiteral("arrow.triangle.merge"), QStringLiteral("git-merge")},
        {QStringLiteral("text.line.last.and.arrowtriangle.forward"), QStringLiteral("list-end")},
        {QStringLiteral("tray.and.arrow.up"), QStringLiteral("archive-restore")},
        {QStringLiteral("clock.badge.checkmark"), QStringLiteral("clock-check")},
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("refresh-cw")},
        {QStringLiteral("eye"), QStringLiteral("eye")},
        {QStringLiteral("play.circle"), QStringLiteral("circle-play")},
        {QStringLiteral("play"), QStringLiteral("play")},
        {QStringLiteral("xmark.circle"), QStringLiteral("circle-x")},
        {QStringLiteral("arrow.uturn.backward.circle"), QStringLiteral("undo-2")},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("undo-2")},
        {QStringLiteral("minus"), QStringLiteral("minus")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("triangle-alert")},
        {QStringLiteral("quote.opening"), QStringLiteral("quote")},
        {QStringLiteral("checkmark.square.fill"), QStringLiteral("square-check")},
        {QStringLiteral("square"), QStringLiteral("square")},
        {QStringLiteral("circle"), QStringLiteral("circle")},
        {QStringLiteral("largecircle.fill.circle"), QStringLiteral("circle-dot-filled")},
        {QStringLiteral("stop"), QStringLiteral("square")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("rotate-cw")},
        {QStringLiteral("arrow.turn.down.right"), QStringLiteral("corner-down-right")},
        {QStringLiteral("arrow.triangle.pull"), QStringLiteral("git-pull-request")},
        {QStringLiteral("person"), QStringLiteral("user")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("copy")},
        {QStringLiteral("stop.circle"), QStringLiteral("circle-stop")},
        {QStringLiteral("shippingbox"), QStringLiteral("package")},
        {QStringLiteral("wand.and.stars"), QStringLiteral("wand-sparkles")},
    };
    return table;
}

// The icon set draws 2-unit strokes on a 24-unit grid; heavier type, thicker lines.
QByteArray weighted(QByteArray svg, QFont::Weight weight)
{
    // Normal (400) keeps 2, Medium (500) gives 2.25, DemiBold (600) and above 2.5. The replacement
    // matches the exact text stroke-width="2", so a stroke written in another way keeps its width.
    const QByteArray stroke = weight >= QFont::DemiBold ? "2.5" : weight >= QFont::Medium ? "2.25" : "2";
    return svg.replace("stroke-width=\"2\"", "stroke-width=\"" + stroke + "\"");
}

// The symbol's shape, untinted, in a square of `pixels`; null if the file is unreadable.
QImage renderShape(const QString& path, int pixels, QFont::Weight weight)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QSvgRenderer renderer(weighted(file.readAll(), weight));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    return image;
}

// The shapes rendered so far, each once for all its tints, and those being
// rendered ahead on workers for views just made.
class Shapes {
public:
    // The shape, rendered here unless it is made or being made.
    QFuture<QImage> take(const QString& path, int pixels, QFont::Weight weight)
    {
        // A future found here may still be running on a worker; it is returned as it is, and the
        // caller's result() waits for it. That avoids rendering the same shape twice.
        const QString key = keyOf(path, pixels, weight);
        QMutexLocker lock(&m_mutex);
        if (const auto found = m_made.constFind(key); found != m_made.constEnd())
            return *found;
        // Rendering happens without the mutex, so that other callers are not held up by it. Two
        // callers that miss the same key at once would both render it, and the later result would
        // replace an equal one.
        lock.unlock();
        QFuture<QImage> made = QtFuture::makeReadyFuture(renderShape(path, pixels, weight));
        lock.relock();
        keep(key, made);
        return made;
    }

    void prepare(const QString& path, int pixels, QFont::Weight weight)
    {
        const QString key = keyOf(path, pixels, weight);
        QMutexLocker lock(&m_mutex);
        // The future is stored under the lock before the job ends, so a take() that comes
        // meanwhile finds it and a second prepare() starts no second job.
        if (!m_made.contains(key))
            keep(key, QtConcurrent::run(renderShape, path, pixels, weight));
    }

private:
    static QString keyOf(const QString& path, int pixels, QFont::Weight weight)
    {
        return QStringLiteral("%1/%2/%3").arg(path).arg(pixels).arg(int(weight));
    }

    // Call with m_mutex held. The whole table is dropped once it holds more than 512 entries.
    // Clearing cancels no job, and futures already handed out stay valid.
    void keep(const QString& key, const QFuture<QImage>& made)
    {
        if (m_made.size() > 512)
            m_made.clear();
        m_made.insert(key, made);
    }

    QMutex m_mutex;
    QHash<QString, QFuture<QImage>> m_made;
};

Shapes& shapes()
{
    // Registration comes before any shape can be asked for, so a worker never opens a resource
    // path that is not yet there.
    loadIconResources();
    static Shapes made;
    return made;
}

// The set's 24-unit grid keeps 2 units free at each side, while a symbol of
// a font size fills about that size: the drawn square is a fifth larger.
constexpr double drawnScale = 1.2;

// The side in pixels of a shape `side` points square at `ratio`.
int pixelsFor(double side, double ratio) { return std::max(1, int(std::ceil(side * ratio))); }

}

QString Icons::resourceFor(const QString& symbol)
{
    const auto found = files().constFind(symbol);
    return found == files().constEnd() ? QString() : QStringLiteral(":/icons/%1.svg").arg(*found);
}

// `side` is the full side of the square; paint() has already enlarged it by drawnScale. The cache
// below has no lock, which is why this must stay on the GUI thread.
QImage Icons::tinted(const QString& symbol, double side, const QColor& colour, double ratio, QFont::Weight weight)
{
    const QString path = resourceFor(symbol);
    if (path.isEmpty())
        return {};
    const int pixels = pixelsFor(side, ratio);
    // The colour goes in with its alpha, so a translucent tint does not share an image with the
    // opaque one.
    const QString key = QStringLiteral("%1/%2/%3/%4/%5")
                            .arg(symbol)
                            .arg(side)
                            .arg(colour.name(QColor::HexArgb))
                            .arg(ratio)
                            .arg(int(weight));
    static QHash<QString, QImage> cache;
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    // Blocks while a worker is still rendering this shape. The image shares its pixels with the
    // kept shape until the painter below detaches it, so the tint never reaches the shape.
    QImage image = shapes().take(path, pixels, weight).result();
    // A failure is not put in this cache, but the null shape stays in Shapes, so the file is not
    // read again until that table is cleared.
    if (image.isNull())
        return {};
    {
        // Whatever colour the file draws in, the shape takes the tint.
        QPainter p(&image);
        // SourceIn keeps the shape's alpha and multiplies it by the tint's: a half-covered edge
        // pixel under a half-transparent colour ends at a quarter.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), colour);
    }
    // Set after the fill, which works in pixels; from here on a 30-pixel image at ratio 2 measures
    // 15 points.
    image.setDevicePixelRatio(ratio);
    if (cache.size() > 512)
        cache.clear();
    cache.insert(key, image);
    return image;
}

void Icons::prepare(const QString& symbol, double side, QFont::Weight weight)
{
    const QString path = resourceFor(symbol);
    if (path.isEmpty())
        return;
    // Size and weight must match what paint() will ask for, or the shape made here goes unused.
    // Side 12.5 is drawn at 15 points: 30 pixels at ratio 2, and 19 at 1.25, as 18.75 is rounded
    // up. The application's ratio is the highest of its screens, so a painter with a lower one may
    // need a shape of its own.
    shapes().prepare(path, pixelsFor(side * drawnScale, qApp->devicePixelRatio()), weight);
}

void Icons::paint(QPainter& painter, const QRectF& box, const QString& symbol, double side, const QColor& colour,
    QFont::Weight weight)
{
    const double drawn = side * drawnScale;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QImage image = tinted(symbol, drawn, colour, ratio, weight);
    if (image.isNull())
        return;
    // Centred without rounding: side 12.5 in a 30 × 26 box at the origin gives a 15-point square
    // starting at (7.5, 5.5). The explicit target also brings an image whose pixel side was
    // rounded up back to the exact size.
    const QRectF target(box.center().x() - drawn / 2, box.center().y() - drawn / 2, drawn, drawn);
    painter.drawImage(target, image);
}
