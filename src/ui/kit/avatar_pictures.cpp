#include "ui/kit/avatar_pictures.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Pictures larger than this are not avatars.
constexpr qint64 largestPicture = 4 * 1024 * 1024;

}

AvatarPictures::AvatarPictures(QObject* parent)
    : QObject(parent)
{
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_network.setCookieJar(nullptr);
}

AvatarPictures& AvatarPictures::shared()
{
    static AvatarPictures* instance = new AvatarPictures;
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
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return m_loopbackHttp && scheme == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}

void AvatarPictures::fetch(const QUrl& url)
{
    if (!allowed(url) || m_pictures.contains(url) || m_fetching.contains(url))
        return;
    m_fetching.insert(url);
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = m_network.get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > largestPicture)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        m_fetching.remove(url);
        if (reply->error() != QNetworkReply::NoError)
            return;
        // A redirect may only have led to another allowed address.
        if (!allowed(reply->url()))
            return;
        QByteArray bytes = reply->readAll();
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        const QImage image = reader.read();
        if (image.isNull())
            return;
        m_pictures.insert(url, image);
        Q_EMIT arrived(url);
    });
}
