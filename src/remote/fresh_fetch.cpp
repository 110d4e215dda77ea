/*
 * Downloads one address without cookies or cache and gives its body, or nothing on an error, a
 * status other than 200 or a body over the cap. The size is checked against the announced length,
 * as pieces arrive and once more at the end.
 */
#include "remote/fresh_fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace {

// 1,048,576 bytes; a body of exactly this size still passes.
constexpr qint64 largestBody = 1 << 20;

// Deletion waits for the event loop, because the coroutine may resume from inside one of the
// reply's own signals.
struct LaterDelete {
    void operator()(QObject* object) const { object->deleteLater(); }
};

}

QCoro::Task<std::optional<QByteArray>> fetchFresh(QUrl url, int timeoutMs)
{
    // Declared before the reply, so the reply is released first.
    std::unique_ptr<QNetworkAccessManager, LaterDelete> network(new QNetworkAccessManager);
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    std::unique_ptr<QNetworkReply, LaterDelete> reply(network->get(request));
    QNetworkReply* raw = reply.get();
    // The body is taken piece by piece and the transfer waits while a piece
    // is unread, so nothing much past the cap comes in before the abort.
    raw->setReadBufferSize(64 * 1024);
    // Shared with the handlers, since the reply can outlive the coroutine's frame until its
    // delayed deletion.
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    // The flag is set before abort(), which can emit signals at once and re-enter these handlers.
    const auto refuse = [raw, tooLarge] {
        if (*tooLarge)
            return;
        *tooLarge = true;
        raw->abort();
    };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, refuse] {
        // A missing length header reads as 0 and passes; the count in readyRead then enforces the
        // cap.
        if (raw->header(QNetworkRequest::ContentLengthHeader).toLongLong() > largestBody)
            refuse();
    });
    QObject::connect(raw, &QIODevice::readyRead, raw, [raw, body, tooLarge, refuse] {
        if (*tooLarge)
            return;
        body->append(raw->readAll());
        if (body->size() > largestBody)
            refuse();
    });
    co_await raw;
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (*tooLarge || raw->error() != QNetworkReply::NoError || status != 200)
        co_return std::nullopt;
    // Takes whatever was still buffered when the transfer finished.
    body->append(raw->readAll());
    if (body->size() > largestBody)
        co_return std::nullopt;
    co_return *body;
}
