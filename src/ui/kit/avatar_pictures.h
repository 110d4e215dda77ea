#pragma once

#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <optional>

// Fetches the pictures of avatars and keeps them decoded in memory for the
// run. Only https addresses are fetched (plain http only to a loopback host,
// when allowed, for tests), by a network manager of its own that never sends
// the GitHub token, and never following a redirect to a less safe scheme. A
// failed or slow fetch leaves nothing behind: the avatar keeps its monogram
// and a later view asks again.
//
// GUI thread only.
class AvatarPictures : public QObject {
    Q_OBJECT
public:
    explicit AvatarPictures(QObject* parent = nullptr);

    static AvatarPictures& shared();

    void allowLoopbackHttp(bool allow) { m_loopbackHttp = allow; }
    void setTimeout(int ms) { m_timeoutMs = ms; }

    // The decoded picture when it has arrived.
    std::optional<QImage> picture(const QUrl& url) const;
    // Starts a fetch unless the picture is here, on its way, or not allowed.
    void fetch(const QUrl& url);
    bool allowed(const QUrl& url) const;

Q_SIGNALS:
    void arrived(const QUrl& url);

private:
    QNetworkAccessManager m_network;
    QHash<QUrl, QImage> m_pictures;
    QSet<QUrl> m_fetching;
    bool m_loopbackHttp = false;
    int m_timeoutMs = 15000;
};
