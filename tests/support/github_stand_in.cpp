/*
 * Serves canned replies over HTTP on a local port and keeps a record of what was asked. Each
 * request is turned into a RecordedRequest, stored, and looked up by method and encoded path; the
 * route found picks the reply and respond() writes it out. Requests without a route get a 404.
 * Routes hold state of their own, a position in their reply list, so the order of requests
 * matters.
 */
#include "github_stand_in.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    using M = QHttpServerRequest::Method;
    switch (method) {
    case M::Get: return "GET";
    case M::Put: return "PUT";
    case M::Delete: return "DELETE";
    case M::Post: return "POST";
    case M::Head: return "HEAD";
    case M::Options: return "OPTIONS";
    case M::Patch: return "PATCH";
    case M::Connect: return "CONNECT";
    case M::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

// The path stays percent-encoded and the query is kept apart, so a route matches whatever the
// query is, and tests compare paths as they were sent.
RecordedRequest record(const QHttpServerRequest& request)
{
    const QUrl url = request.url();
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = url.path(QUrl::FullyEncoded);
    recorded.rawQuery = url.query(QUrl::FullyEncoded).toUtf8();
    for (const auto& [name, value] : request.headers())
        recorded.headers.append({name, value});
    recorded.body = request.body();
    return recorded;
}

// If-None-Match may list several tags: `"a", "b"` matches `"b"`. The comparison is by exact bytes,
// quotes included.
bool matchesETag(const QByteArray& ifNoneMatch, const QByteArray& etag)
{
    for (const QByteArray& candidate : ifNoneMatch.split(',')) {
        if (candidate.trimmed() == etag)
            return true;
    }
    return false;
}

} // namespace

GitHubStandIn::Route& GitHubStandIn::Route::withETag(const QByteArray& tag, const HttpHeaderList& headers)
{
    etag = tag;
    notModifiedHeaders = headers;
    return *this;
}

StandInReply GitHubStandIn::Route::answer(const RecordedRequest& request)
{
    // A match is answered before the handler or the reply list is touched, so a 304 uses up no
    // queued reply.
    if (etag && request.hasHeader("If-None-Match") && matchesETag(request.header("If-None-Match"), *etag)) {
        StandInReply notModified{304, {{"ETag", *etag}}, {}};
        notModified.headers.append(notModifiedHeaders);
        return notModified;
    }
    // A handler may route the same path again, which replaces this route while it runs.
    const Handler currentHandler = handler;
    // Copied for the same reason as the handler: after the call, this route's own tag may already
    // belong to its replacement.
    const std::optional<QByteArray> currentETag = etag;
    StandInReply reply;
    if (currentHandler) {
        reply = currentHandler(request);
    } else {
        // The last reply repeats: with replies A and B, three requests get A, B, B. The list is
        // never empty here, because route() puts in a 500 for an empty one.
        reply = replies.at(next);
        if (next + 1 < replies.size())
            ++next;
    }
    if (currentETag)
        reply.headers.append({"ETag", *currentETag});
    return reply;
}

GitHubStandIn::GitHubStandIn(QObject* parent)
    : QAbstractHttpServer(parent)
{
    // Port 0 lets the system choose a free port, so programs running side by side don't collide.
    // listen() returns 0 on failure.
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        ADD_FAILURE() << "The GitHub stand-in could not listen on 127.0.0.1";
}

QString GitHubStandIn::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

quint16 GitHubStandIn::port() const
{
    return m_port;
}

GitHubStandIn::Route& GitHubStandIn::route(const QByteArray& method, const QString& path, const StandInReply& reply)
{
    return route(method, path, QList<StandInReply>{reply});
}

GitHubStandIn::Route& GitHubStandIn::route(const QByteArray& method, const QString& path,
                                           const QList<StandInReply>& replies)
{
    if (replies.isEmpty())
        ADD_FAILURE() << "A route needs at least one reply: " << method.constData() << ' ' << path.toStdString();
    Route route;
    route.replies = replies.isEmpty() ? QList<StandInReply>{StandIn::errorReply(500, QStringLiteral("No reply"))}
                                      : replies;
    return addRoute(method, path, std::move(route));
}

GitHubStandIn::Route& GitHubStandIn::route(const QByteArray& method, const QString& path, Handler handler)
{
    Route route;
    route.handler = std::move(handler);
    return addRoute(method, path, std::move(route));
}

GitHubStandIn::Route& GitHubStandIn::addRoute(const QByteArray& method, const QString& path, Route route)
{
    // Routing the same method and path again replaces the whole route, including its tag and its
    // position in the replies. The path must be encoded and without a query, as record() stores
    // it.
    auto& slot = m_routes[{method.toUpper(), path}];
    slot = std::move(route);
    return slot;
}

QList<RecordedRequest> GitHubStandIn::requests() const
{
    return m_requests;
}

QList<RecordedRequest> GitHubStandIn::requestsTo(const QString& path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

RecordedRequest GitHubStandIn::lastRequest() const
{
    if (m_requests.isEmpty()) {
        // Marks the test as failed but lets it run on with an empty request.
        ADD_FAILURE() << "The GitHub stand-in has received no request";
        return {};
    }
    return m_requests.constLast();
}

void GitHubStandIn::clearRequests()
{
    // Routes and their positions in the replies stay as they are.
    m_requests.clear();
}

bool GitHubStandIn::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    RecordedRequest recorded = record(request);
    // Stored before the lookup, so requests that end in a 404 are recorded too, and a handler
    // already finds its own request in requests().
    m_requests.append(recorded);
    const auto found = m_routes.find({recorded.method, recorded.path});
    if (found == m_routes.end()) {
        respond(request, socket, StandIn::errorReply(404, QStringLiteral("Not Found")));
        return true;
    }
    respond(request, socket, found->second.answer(recorded));
    return true;
}

// Qt calls this when handleRequest() returns false, which it doesn't do here; the override is
// required by the base class.
void GitHubStandIn::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    respond(request, socket, StandIn::errorReply(404, QStringLiteral("Not Found")));
}

void GitHubStandIn::respond(const QHttpServerRequest& request, QTcpSocket* socket, const StandInReply& reply)
{
    // The responder writes straight to the socket, so the order is fixed: status line, headers,
    // body.
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    for (const auto& [name, value] : reply.headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    responder.writeBody(reply.body);
}
