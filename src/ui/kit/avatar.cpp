/*
 * Draws a user's picture, or a monogram on a tint, clipped to a circle. The constructor works out
 * the sized address and listens for arrivals; the first show takes the picture from the shared
 * store or asks for it. Until an image is there m_picture stays null, which is what makes the
 * painting fall back to the monogram.
 */
#include "ui/kit/avatar.h"

#include "ui/kit/avatar_pictures.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace {

struct Tint {
    QColor background;
    QColor foreground;
};

const std::array<Tint, 5>& tints()
{
    static const std::array<Tint, 5> table{{
        {Palette::rgb(16, 38, 42), Palette::rgb(127, 212, 219)},
        {Palette::rgb(18, 32, 46), Palette::rgb(143, 193, 240)},
        {Palette::rgb(19, 37, 25), Palette::rgb(143, 224, 174)},
        {Palette::rgb(34, 22, 48), Palette::rgb(201, 168, 240)},
        {Palette::rgb(35, 35, 15), Palette::rgb(216, 212, 122)},
    }};
    return table;
}

QString monogram(const QString& name)
{
    const QList<uint> scalars = name.toUcs4();
    if (scalars.isEmpty())
        return {};
    // A whole code point, so a character stored as a surrogate pair is not cut in half.
    const char32_t first = scalars.first();
    return QString::fromUcs4(&first, 1).toUpper();
}

}

Avatar::Avatar(QString name, double size, bool isOwner, std::optional<QString> url, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_size(size)
    , m_isOwner(isOwner)
{
    installKitAccessibility();
    if (url)
        m_url = sizedUrl(*url, size);
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    setAccessibleName(QString());
    if (m_url) {
        connect(&AvatarPictures::shared(), &AvatarPictures::arrived, this, [this](const QUrl& arrived) {
            // The store is shared, so each avatar hears of every arrival and must pick out its
            // own.
            if (arrived != *m_url)
                return;
            m_picture = AvatarPictures::shared().picture(arrived).value_or(QImage());
            update();
        });
    }
}

std::optional<QUrl> Avatar::sizedUrl(const QString& url, double size)
{
    // For a size of 20, an address ending in "?v=4" becomes "?v=4&s=40", and one with no query
    // gets "?s=40".
    const QString sized = url + (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'))
        + QStringLiteral("s=") + QString::number(qint64(size * 2));
    // Strict parsing refuses a malformed address instead of repairing it, and a relative one fails
    // the scheme check.
    const QUrl parsed(sized, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty())
        return std::nullopt;
    return parsed;
}

int Avatar::tintIndex(const QString& name)
{
    // "ab" sums to 97 + 98 = 195, and 195 % 5 picks tint 0. An empty name gives 0 too.
    quint64 sum = 0;
    for (const uint scalar : name.toUcs4())
        sum += scalar;
    return int(sum % 5);
}

QSize Avatar::sizeHint() const { return {int(std::ceil(m_size)), int(std::ceil(m_size))}; }

void Avatar::paint(QPainter& painter, const QRectF& rect, const QString& name, bool isOwner, const QImage& picture)
{
    const Tint tint = isOwner ? Tint{Palette::rgb(38, 38, 38), Palette::text} : tints()[std::size_t(tintIndex(name))];
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(rect);
    if (picture.isNull()) {
        painter.fillPath(circle, tint.background);
        painter.setFont(monoFont(rect.width() * 0.4, QFont::DemiBold));
        painter.setPen(tint.foreground);
        painter.drawText(rect, Qt::AlignCenter, monogram(name));
    } else {
        // Filling the circle, the aspect kept and the overflow cropped.
        const QSizeF scaled = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        painter.setClipPath(circle, Qt::IntersectClip);
        // Centred on the circle: an 80 by 40 picture in a 20 by 20 rect scales to 40 by 20 and
        // loses 10 at each side.
        painter.drawImage(QRectF(rect.center().x() - scaled.width() / 2, rect.center().y() - scaled.height() / 2,
                              scaled.width(), scaled.height()),
            picture);
        painter.setClipping(false);
    }
    painter.setPen(QPen(Palette::border, 1));
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width inwards, so that the outline stays inside the rect.
    painter.drawEllipse(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

void Avatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, m_size, m_size), m_name, m_isOwner, m_picture);
}

void Avatar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_url)
        return;
    AvatarPictures& pictures = AvatarPictures::shared();
    // Asking at show time means an avatar that is never shown starts no fetch.
    if (const std::optional<QImage> cached = pictures.picture(*m_url))
        m_picture = *cached;
    else
        pictures.fetch(*m_url);
}
