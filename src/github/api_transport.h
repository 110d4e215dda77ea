#pragma once

#include "core/cancellation.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QNetworkRequest>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// The first value of the named field (letter case ignored), or null.
QByteArray headerField(const HttpHeaders& headers, QByteArrayView name);

// One HTTP reply as the client's transport received it.
struct HttpExchange {
    int status = 0;
    QUrl url; // where the final reply came from
    HttpHeaders headers; // in arrival order
    QByteArray body; // empty when a sink took it (a refusal's body is kept)
    bool sinkStopped = false; // the sink refused data; nothing else is filled in

    QByteArray header(QByteArrayView name) const { return headerField(headers, name); }
};

// Receives the body of a 2xx reply piece by piece; false stops the transfer.
using BodySink = std::function<bool(const QByteArray&)>;

// The network side of the GitHub client: one QNetworkAccessManager on the GUI
// thread (no disk cache, no cookies), and the exchange that every request and
// download of the client goes through.
//
// GUI thread only; replies arrive on it.
namespace ApiTransport {

// Sends the request and follows up to 10 redirects itself (301, 302, 303, 307,
// 308 with a Location). The request's "Authorization" goes only to the API
// origin (the scheme, host and port of GitHub::apiRoot()): the first request
// and every redirect to that origin carry it, a request or redirect anywhere
// else goes without it, and a redirect from https to plain http is refused.
// 303, and 301/302 after a POST, continue as a GET without a body.
//
// Returns every reply that arrived, whatever its status (the caller judges
// it). Throws NetworkError for a transfer that broke: isCancelled() when
// `cancel` fired (also before the first byte went out), isTimedOut() when no
// data moved for the transfer time-out (60 seconds).
//
// With a sink, the body of a 2xx reply goes to the sink instead of `body`;
// `body` keeps the first 64 KiB of any other reply's body.
QCoro::Task<HttpExchange> exchange(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
    std::optional<Cancellation> cancel, BodySink sink = {});

// Whether the address has the API root's scheme, host and port.
bool isApiOrigin(const QUrl& url);

// Shortens the transfer time-out of requests started afterwards, for tests.
void setTransferTimeoutForTesting(std::chrono::milliseconds timeout);

}
