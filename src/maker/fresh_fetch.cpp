/*
 * Runs one GET on a network manager created inside the coroutine, gathers the body through a
 * size-capped collector, and turns each outcome but a complete 200 into no value.
 */
#include "maker/fresh_fetch.h"

#include "maker/capped_body.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace {

constexpr qint64 largestBody = 1 << 20;

// Deletion is left to the event loop, since Qt forbids deleting a reply directly while its
// finished signal is being handled.
struct LaterDelete {
    void operator()(QObject* object) const { object->deleteLater(); }
};

}

QCoro::Task<std::optional<QByteArray>> fetchFresh(QUrl url, int timeoutMs)
{
    std::unique_ptr<QNetworkAccessManager, LaterDelete> network(new QNetworkAccessManager);
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Declared after the manager, so it is released first: the manager is the reply's parent.
    std::unique_ptr<QNetworkReply, LaterDelete> reply(network->get(request));
    QNetworkReply* raw = reply.get();
    const std::shared_ptr<CappedBody> body = CappedBody::collect(raw, largestBody);
    co_await raw;
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without an HTTP status `toInt()` gives 0, which fails here too.
    if (body->tooLarge() || raw->error() != QNetworkReply::NoError || status != 200)
        co_return std::nullopt;
    co_return body->take(raw);
}
