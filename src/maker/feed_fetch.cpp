/*
 * Fetches the feed with one request per call, on a network manager shared by all calls. While the
 * coroutine waits, signal handlers judge each redirect and collect the body under a size cap. Once
 * the reply has finished, the size, transport error and status are checked before the bytes are
 * handed over.
 */
#include "maker/feed_fetch.h"

#include "maker/capped_body.h"
#include "maker/service_addresses.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace {

constexpr qint64 largestFeed = 4 * 1024 * 1024;

QNetworkAccessManager& feedNetwork()
{
    // The application owns the manager and deletes it; the QPointer then turns null, so a later
    // call makes a new one instead of using a dangling pointer.
    static QPointer<QNetworkAccessManager> nam;
    if (!nam) {
        nam = new QNetworkAccessManager(QCoreApplication::instance());
        nam->setCache(nullptr);
        nam->setAutoDeleteReplies(false);
    }
    return *nam;
}

// The coroutine can resume from the reply's finished signal, where deleting the reply at once
// would pull it from under its own emitter.
struct LaterDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

// Queued, so that the waiting coroutine never resumes inside the reply's own signal.
void stop(QNetworkReply* reply) { QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection); }

}

QCoro::Task<std::optional<QByteArray>> fetchFeed(QUrl url, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(url);
    // Under this policy a redirect waits until redirectAllowed is emitted, so the handler below
    // must either emit it or abort.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(int(timeout.count()));
    std::unique_ptr<QNetworkReply, LaterDeleter> reply(feedNetwork().get(request));
    QNetworkReply* raw = reply.get();
    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw](const QUrl& target) {
        if (acceptedServiceAddress(target.toString(), false))
            Q_EMIT raw->redirectAllowed();
        else
            stop(raw);
    });
    const std::shared_ptr<CappedBody> body = CappedBody::collect(raw, largestFeed);
    co_await raw;
    // A reply without an HTTP status reads as 0 here and is refused like any other status but 200.
    if (body->tooLarge() || raw->error() != QNetworkReply::NoError
        || raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return std::nullopt;
    co_return body->take(raw);
}
