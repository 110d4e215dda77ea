#include "ui/kit/avatar_pictures.h"

#include "core/spawn.h"
#include "github/github.h"
#include "markdown/image_address.h"
#include "markdown/image_loader.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>

namespace {

// A stand-in API root on this machine: the token already goes there, and so
// may the avatar requests, which carry none.
bool isLoopbackRoot(const QUrl& root)
{
    const QString host = root.host();
    return !host.isEmpty() && (host == QLatin1String("localhost") || QHostAddress(host).isLoopback());
}

}

AvatarPictures::AvatarPictures(ImageLoader& loader, QObject* parent)
    : QObject(parent)
    , m_loader(loader)
{
}

AvatarPictures& AvatarPictures::shared()
{
    static AvatarPictures* instance = [] {
        ImageLoader& loader = ImageLoader::shared();
        if (const QUrl root = GitHub::apiRoot(); isLoopbackRoot(root))
            loader.exemptOrigin(root);
        auto* made = new AvatarPictures(loader);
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
    QPointer<AvatarPictures> self(this);
    QCoro::Task<std::optional<QImage>> loading = m_loader.load(url);
    const std::optional<QImage> image = co_await std::move(loading);
    if (!self)
        co_return;
    m_fetching.remove(url);
    if (!image)
        co_return;
    m_pictures.insert(url, *image);
    Q_EMIT arrived(url);
}
