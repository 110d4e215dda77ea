/*
 * Holds decoded pictures by URL and fetches those not yet here. A URL sits in m_fetching while it
 * loads, which stops a second request, and moves to m_pictures on success. The arrived signal
 * comes after the picture is stored, so a listener can read it at once.
 */
#include "ui/kit/avatar_pictures.h"

#include "core/spawn.h"
#include "markdown/image_address.h"
#include "markdown/image_loader.h"

#include <QCoreApplication>
#include <QPointer>

AvatarPictures::AvatarPictures(ImageLoader& loader, QObject* parent)
    : QObject(parent)
    , m_loader(loader)
{
}

AvatarPictures& AvatarPictures::shared()
{
    static AvatarPictures* instance = [] {
        auto* made = new AvatarPictures(ImageLoader::shared());
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return *instance;
}

std::optional<QImage> AvatarPictures::picture(const QUrl& url) const
{
    const auto found = m_pictures.constFind(url);
    return found == m_pictures.constEnd() ? std::nullopt : std::optional<QImage>(*found);
}

bool AvatarPictures::allowed(const QUrl& url) const
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    return m_loader.isExempt(url) || isPublicImageURL(url);
}

void AvatarPictures::fetch(const QUrl& url)
{
    if (!allowed(url) || m_pictures.contains(url) || m_fetching.contains(url))
        return;
    m_fetching.insert(url);
    spawn(load(url), this, QStringLiteral("loading an avatar"));
}

QCoro::Task<> AvatarPictures::load(QUrl url)
{
    // This object may be deleted while the load is suspended, so no member is touched before the
    // guard is checked.
    QPointer<AvatarPictures> self(this);
    QCoro::Task<std::optional<QImage>> loading = m_loader.load(url);
    const std::optional<QImage> image = co_await std::move(loading);
    if (!self)
        co_return;
    // Cleared before the result is looked at, so that a failed URL can be fetched again.
    m_fetching.remove(url);
    if (!image)
        co_return;
    m_pictures.insert(url, *image);
    Q_EMIT arrived(url);
}
