/*
 * Runs one HTTP request to its final reply as a coroutine, following redirects by hand so that the
 * credentials can be decided again for each hop. Each pass of the loop starts a reply, waits for
 * it, sorts broken transfers from answered ones, then either rewrites the request for the next hop
 * or returns the result. A caller's sink is fed while data arrives, through a slot that shares the
 * pass's local state with the coroutine. All exchanges use one lazily made network manager.
 */
#include "github/api_transport.h"

#include "github/github.h"
#include "github/network_error.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <memory>

QByteArray headerField(const HttpHeaders& headers, QByteArrayView name)
{
    for (const auto& [key, value] : headers)
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

namespace ApiTransport {
namespace {

constexpr int maxRedirects = 10;
std::chrono::milliseconds transferTimeout{60'000};

QNetworkAccessManager& manager()
{
    Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
    // The application owns the manager and deletes it; the QPointer then turns null, so a later
    // application object gets a new manager instead of a dangling pointer.
    static QPointer<QNetworkAccessManager> nam;
    if (!nam) {
        nam = new QNetworkAccessManager(QCoreApplication::instance());
        nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        nam->setCache(nullptr);
        nam->setAutoDeleteReplies(false);
    }
    return *nam;
}

struct LaterDeleter {
    // Deletion waits for the event loop, because the coroutine can let go of the reply while one
    // of the reply's own signals is still being delivered.
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, LaterDeleter>;

QNetworkReply* start(QNetworkAccessManager& nam, const QNetworkRequest& request, const QByteArray& method,
    const std::optional<QByteArray>& body)
{
    if (body)
        return nam.sendCustomRequest(request, method, *body);
    if (method == "GET")
        return nam.get(request);
    return nam.sendCustomRequest(request, method);
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Codes Qt gives when the transfer itself broke, as against the codes it
// derives from an HTTP status that arrived.
bool isTransferBroken(QNetworkReply::NetworkError error)
{
    // A 404 gives ContentNotFoundError, which lies above this range, so it counts as an answer; a
    // connection lost halfway lies inside it even when a status had already arrived.
    return (error > QNetworkReply::NoError && error <= QNetworkReply::UnknownNetworkError)
        || error == QNetworkReply::ProtocolFailure;
}

int statusOf(const QNetworkReply& reply) { return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

// Hands what has arrived to the sink while the reply is a success; keeps the
// start of any other reply's body, which holds GitHub's message.
void feed(QNetworkReply& reply, const BodySink& sink, bool& stopped, QByteArray& refused)
{
    constexpr qsizetype refusedLimit = 64 * 1024;
    // Read before any check, so data that nobody wants, such as a redirect's body, is drained
    // rather than left to pile up in the reply.
    const QByteArray data = reply.readAll();
    const int status = statusOf(reply);
    if (stopped || data.isEmpty())
        return;
    if (status < 200 || status > 299) {
        // Only the room left is filled: with 60 KiB kept and 10 KiB arriving, 4 KiB are added, and
        // later pieces add nothing.
        if (!isRedirect(status))
            refused.append(data.first(std::min(data.size(), std::max<qsizetype>(refusedLimit - refused.size(), 0))));
        return;
    }
    if (!sink(data)) {
        stopped = true;
        // Queued, so that the waiting coroutine never resumes inside this slot.
        QMetaObject::invokeMethod(&reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }
}

}

QCoro::Task<HttpExchange> exchange(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
    std::optional<Cancellation> cancel, BodySink sink)
{
    QNetworkAccessManager& nam = manager();
    // Saved before the loop, since a hop to another origin strips the field from the request and a
    // later hop back to the API needs it again.
    const QByteArray authorization = request.rawHeader("Authorization");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The manager has no cache; asking for "always network" would only add
    // no-cache fields to every request.
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(int(transferTimeout.count()));

    for (int redirects = 0;; ++redirects) {
        // Checked on each pass, so a cancellation that fired before this hop stops it from being
        // sent.
        if (cancel && cancel->isCancelled())
            throw NetworkError::cancelled();
        // Every hop, the first included: the token reaches the API origin and
        // nothing else, whatever address the caller put in. Setting a field
        // moves it to the end, so one already right stays untouched; a null
        // value removes it.
        const QByteArray wanted = isApiOrigin(request.url()) ? authorization : QByteArray();
        if (request.rawHeader("Authorization") != wanted)
            request.setRawHeader("Authorization", wanted);
        ReplyPtr reply(start(nam, request, method, body));
        QNetworkReply* raw = reply.get();
        QMetaObject::Connection onCancel;
        // Aborting ends the wait below with OperationCanceledError, which is then told apart from
        // a time-out by asking the Cancellation again.
        if (cancel)
            onCancel = cancel->onCancel(raw, [raw] { raw->abort(); });
        bool sinkStopped = false;
        QByteArray refused;
        QMetaObject::Connection onData;
        if (sink)
            onData = QObject::connect(raw, &QIODevice::readyRead, raw,
                [raw, &sink, &sinkStopped, &refused] { feed(*raw, sink, sinkStopped, refused); });

        co_await raw;
        // Both slots must be gone before this pass ends: the reply outlives it until its queued
        // deletion, while the data slot refers to locals of the pass. Disconnecting a connection
        // that was never made does nothing.
        QObject::disconnect(onCancel);
        QObject::disconnect(onData);

        // Comes before the error checks, because the abort queued by feed also leaves
        // OperationCanceledError and would otherwise be reported as a time-out.
        if (sinkStopped) {
            HttpExchange stopped;
            stopped.sinkStopped = true;
            co_return stopped;
        }
        const QNetworkReply::NetworkError error = raw->error();
        const bool hasStatus = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        // An error without a status means no answer came at all; an error derived from a status
        // such as 404 or 500 passes on to the caller as a normal result.
        if (error != QNetworkReply::NoError && (!hasStatus || isTransferBroken(error))) {
            if (error != QNetworkReply::OperationCanceledError)
                throw NetworkError(NetworkError::Kind::failed, error);
            // Qt reports its transfer time-out as a cancellation too; only the
            // caller's Cancellation makes it one.
            if (cancel && cancel->isCancelled())
                throw NetworkError::cancelled();
            throw NetworkError::timedOut();
        }

        const int status = statusOf(*raw);
        // A redirect status without a Location falls through and is returned like any other reply.
        if (isRedirect(status) && raw->hasRawHeader("Location")) {
            // The count starts at 0, so ten redirects are followed and the eleventh redirect reply
            // throws.
            if (redirects >= maxRedirects)
                throw NetworkError(NetworkError::Kind::failed, QNetworkReply::TooManyRedirectsError);
            const QUrl target = raw->url().resolved(QUrl::fromEncoded(raw->rawHeader("Location")));
            const QString scheme = target.scheme();
            if (!target.isValid() || target.host().isEmpty()
                || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
                throw NetworkError(NetworkError::Kind::failed, QNetworkReply::ProtocolUnknownError);
            if (raw->url().scheme() == QLatin1String("https") && scheme != QLatin1String("https"))
                throw NetworkError(NetworkError::Kind::failed, QNetworkReply::InsecureRedirectError);
            request.setUrl(target);
            // Other combinations, such as 307 after a POST or 301 after a PUT, repeat the same
            // method and body at the new address. Content-Type goes along with the dropped body it
            // described.
            if ((status == 303 && method != "HEAD") || ((status == 301 || status == 302) && method == "POST")) {
                method = "GET";
                body.reset();
                request.setRawHeader("Content-Type", QByteArray());
            }
            continue;
        }

        HttpExchange result;
        result.status = status;
        result.url = raw->url();
        result.headers = raw->rawHeaderPairs();
        if (sink) {
            // Takes whatever is still buffered once the slot is disconnected, so the end of the
            // body is not lost.
            feed(*raw, sink, sinkStopped, refused);
            result.sinkStopped = sinkStopped;
            result.body = refused;
        } else {
            result.body = raw->readAll();
        }
        co_return result;
    }
}

bool isApiOrigin(const QUrl& url)
{
    const QUrl root = GitHub::apiRoot();
    const auto defaultPort = [](const QUrl& u) { return u.scheme() == QLatin1String("https") ? 443 : 80; };
    return url.scheme() == root.scheme() && url.host() == root.host()
        && url.port(defaultPort(url)) == root.port(defaultPort(root));
}

void setTransferTimeoutForTesting(std::chrono::milliseconds timeout) { transferTimeout = timeout; }

}
