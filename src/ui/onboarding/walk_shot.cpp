/*
 * Loads walkthrough pictures by name, keeps those that loaded, and paints one in a rounded frame.
 * WalkShot stores the name and asks loadWalkShot at each paint, so a picture that failed before
 * can still appear later.
 */
#include "ui/onboarding/walk_shot.h"

#include "ui/kit/decoration_accessible.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QHash>
#include <QPainter>

// The pictures live in the core library, static in the build a person runs;
// naming their registration keeps it from being dropped at link time. Outside
// any namespace, as the macro requires.
static void loadWalkthroughResources()
{
    // The initialiser of a function's static runs once, at the first call, so later calls don't
    // register the pictures again.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(walkthrough);
        return true;
    }();
    Q_UNUSED(loaded);
}

namespace {
constexpr double radius = 10;
}

QImage loadWalkShot(const QString& name)
{
    // Has to come before the image is read, as its path is found once the resource is registered.
    loadWalkthroughResources();
    static QHash<QString, QImage> cache;
    if (const auto found = cache.constFind(name); found != cache.cend())
        return *found;
    const QImage image(QStringLiteral(":/walkthrough/") + name + QStringLiteral(".png"));
    if (!image.isNull())
        cache.insert(name, image);
    return image;
}

WalkShot::WalkShot(QString name, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
{
    setFixedSize(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    DecorationAccessible::markAsDecoration(this);
}

void WalkShot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    painter.save();
    painter.setClipPath(Surfaces::rounded(box, radius));
    painter.fillRect(box, Palette::sheet);
    const QImage picture = loadWalkShot(m_name);
    if (!picture.isNull()) {
        // Scales by the larger of the two ratios, so no gap is left. A 2000 by 1000 picture
        // becomes 680 by 340 and loses 50 on each side; a 1160 by 800 one becomes 580 by 400 and
        // loses 60 at the bottom.
        const QSizeF filled = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(QPointF(box.center().x() - filled.width() / 2, box.top()), filled), picture);
    }
    // Lifts the rounded clip, which would otherwise trim the outline at its edge.
    painter.restore();
    Surfaces::outline(painter, box, radius, Palette::white(0.08));
}
