/*
 * Serves canned GitHub replies over loopback and keeps what was asked. Each accepted socket first
 * passes watch(), which copies incoming bytes into m_unhandledBytes before the HTTP server
 * consumes them. When a request is parsed, handleRequest() has record() take its exact target from
 * those bytes, finds the route by method and path, and lets the route produce the reply. That
 * reply is written at once or parked in m_held until sendHeld() finds its gate open or gone. The
 * order matters: the peeking slot must be connected before the server's own, and record() must run
 * once per request to keep the byte buffer in step.
 */
#include "github_stand_in.h"

#include <QDebug>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace {

GitHubStandIn::ProblemReporter& problemReporter()
{
    static GitHubStandIn::ProblemReporter reporter = [](const QString& problem) { qWarning().noquote() << problem; };
    return reporter;
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    using M = QHttpServerRequest::Method;
    switch (method) {
    case M::Get:
        return "GET";
    case M::Put:
        return "PUT";
    case M::Delete:
        return "DELETE";
    case M::Post:
        return "POST";
    case M::Head:
        return "HEAD";
    case M::Options:
        return "OPTIONS";
    case M::Patch:
        return "PATCH";
    case M::Connect:
        return "CONNECT";
    case M::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

// Hands every accepted connection to a watcher before the HTTP server sees it,
// so the watcher's readyRead slot runs first and can peek at the bytes.
// A watcher that turns a connection down has it dropped at once.
class WatchingTcpServer : public QTcpServer {
public:
    WatchingTcpServer(std::function<bool(QTcpSocket*)> watcher, QObject* parent)
        : QTcpServer(parent)
        , m_watcher(std::move(watcher))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // The watcher connects its slot here, ahead of addPendingConnection; Qt calls slots in the
        // order they were connected.
        if (!m_watcher(socket)) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        addPendingConnection(socket);
    }

private:
    std::function<bool(QTcpSocket*)> m_watcher;
};

// The request target of the first request in the bytes, and how many bytes
// that request takes; an empty target when the bytes do not start with one.
std::pair<QByteArray, qsizetype> firstRequestTarget(const QByteArray& bytes, qsizetype bodySize)
{
    // Empty lines before a request line are skipped, as HTTP allows. start stays an offset into
    // bytes, so the length returned at the end covers them too.
    qsizetype start = 0;
    while (bytes.mid(start, 2) == "\r\n")
        start += 2;
    const qsizetype lineEnd = bytes.indexOf("\r\n", start);
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n", start);
    const QList<QByteArray> parts = bytes.mid(start, lineEnd - start).split(' ');
    // Bytes that cannot be read as a request are all counted as used, so the caller empties its
    // buffer instead of meeting them again.
    if (lineEnd < 0 || headEnd < 0 || parts.size() != 3)
        return {{}, bytes.size()};
    // "GET /user HTTP/1.1" is 18 bytes, so with no header fields headEnd is 18; with a 5-byte body
    // the request takes 18 + 4 + 5 = 27 bytes.
    return {parts.at(1), headEnd + 4 + bodySize};
}

// If-None-Match may list several tags separated by commas. Each is trimmed and compared byte for
// byte, so quotes and any W/ prefix must agree with the route's tag.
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

GitHubStandIn::Route& GitHubStandIn::Route::holdUntil(const StandInGate& held)
{
    // Only a guarded pointer is kept: the caller owns the gate, and the pointer turns null when
    // the gate is destroyed.
    gate = &held;
    return *this;
}

StandInReply GitHubStandIn::Route::answer(const RecordedRequest& request)
{
    // Checked before anything else, so a match neither runs the handler nor moves next.
    if (etag && request.hasHeader("If-None-Match") && matchesETag(request.header("If-None-Match"), *etag)) {
        StandInReply notModified{304, {{"ETag", *etag}}, {}};
        notModified.headers.append(notModifiedHeaders);
        return notModified;
    }
    // A handler may route the same path again, which replaces this route while it runs.
    const Handler currentHandler = handler;
    // Copied for the same reason as the handler; the reply carries the tag that was in force when
    // the request came.
    const std::optional<QByteArray> currentETag = etag;
    StandInReply reply;
    if (currentHandler) {
        reply = currentHandler(request);
    } else {
        // Two replies are given as first, second, second and so on, because next stops at the last
        // index. The list form of route() stores at least one reply, which keeps this index valid.
        reply = replies.at(next);
        if (next + 1 < replies.size())
            ++next;
    }
    if (currentETag)
        reply.headers.append({"ETag", *currentETag});
    return reply;
}

void GitHubStandIn::setProblemReporter(ProblemReporter reporter) { problemReporter() = std::move(reporter); }

GitHubStandIn::GitHubStandIn(QObject* parent)
    : QAbstractHttpServer(parent)
{
    auto* server = new WatchingTcpServer([this](QTcpSocket* socket) { return watch(socket); }, this);
    // Port 0 asks the system for a free port. On failure m_port stays 0, which is what
    // isListening() tests.
    if (!server->listen(QHostAddress::LocalHost, 0)) {
        problemReporter()(
            QStringLiteral("The GitHub stand-in could not listen on 127.0.0.1: ") + server->errorString());
        return;
    }
    m_port = server->serverPort();
    bind(server);
}

bool GitHubStandIn::watch(QTcpSocket* socket)
{
    if (m_droppingConnections)
        return false;
    // QHttpServerRequest hands out the target as a QUrl, which decodes %41 to A;
    // the request line itself keeps the query exactly as sent. The HTTP server
    // reads everything on each readyRead, so what is buffered here is new.
    connect(socket, &QTcpSocket::readyRead, this,
        [this, socket] { m_unhandledBytes[socket] += socket->peek(socket->bytesAvailable()); });
    // A later socket can be given the same address, so the entry must go with its socket or old
    // bytes would be taken for the new connection's.
    connect(socket, &QObject::destroyed, this, [this, socket] { m_unhandledBytes.remove(socket); });
    return true;
}

void GitHubStandIn::setDroppingConnections(bool dropping)
{
    // Set before the open sockets are aborted, so a client that reconnects at once is already
    // refused by watch().
    m_droppingConnections = dropping;
    if (!dropping)
        return;
    for (QTcpServer* server : servers()) {
        for (QTcpSocket* socket : server->findChildren<QTcpSocket*>())
            socket->abort();
    }
}

RecordedRequest GitHubStandIn::record(const QHttpServerRequest& request, QTcpSocket* socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.body = request.body();
    for (const auto& [name, value] : request.headers())
        recorded.headers.append({name, value});

    QByteArray& unhandled = m_unhandledBytes[socket];
    // A chunked body arrives here decoded, so its size says nothing about the bytes on the wire.
    // Passing the whole buffer size makes the length overshoot, and remove() then clears the
    // buffer.
    const bool chunked = request.value("Transfer-Encoding").toLower().contains("chunked");
    auto [target, length] = firstRequestTarget(unhandled, chunked ? unhandled.size() : recorded.body.size());
    unhandled.remove(0, length);
    if (target.startsWith("http://") || target.startsWith("https://")) {
        const qsizetype pathStart = target.indexOf('/', target.indexOf("//") + 2);
        target = pathStart < 0 ? QByteArray("/") : target.mid(pathStart);
    }
    // Without a readable request line the parsed URL has to do; its encoding may differ from what
    // was sent.
    if (target.isEmpty()) {
        const QUrl url = request.url();
        recorded.path = url.path(QUrl::FullyEncoded);
        recorded.rawQuery = url.query(QUrl::FullyEncoded).toUtf8();
        return recorded;
    }
    // "/search?q=a%2Bb" gives path "/search" and query "q=a%2Bb". Only the first question mark
    // splits; later ones stay in the query.
    const qsizetype question = target.indexOf('?');
    recorded.path = QString::fromLatin1(question < 0 ? target : target.left(question));
    recorded.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
    return recorded;
}

QString GitHubStandIn::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }

quint16 GitHubStandIn::port() const { return m_port; }

GitHubStandIn::Route& GitHubStandIn::route(const QByteArray& method, const QString& path, const StandInReply& reply)
{
    return route(method, path, QList<StandInReply>{reply});
}

GitHubStandIn::Route& GitHubStandIn::route(
    const QByteArray& method, const QString& path, const QList<StandInReply>& replies)
{
    if (replies.isEmpty())
        problemReporter()(QStringLiteral("A route needs at least one reply: %1 %2").arg(QLatin1String(method), path));
    Route route;
    route.replies =
        replies.isEmpty() ? QList<StandInReply>{StandIn::errorReply(500, QStringLiteral("No reply"))} : replies;
    return addRoute(method, path, std::move(route));
}

GitHubStandIn::Route& GitHubStandIn::route(const QByteArray& method, const QString& path, Handler handler)
{
    Route route;
    route.handler = std::move(handler);
    return addRoute(method, path, std::move(route));
}

// Routing the same key again overwrites the whole slot, including its tag, gate and place in the
// sequence. Map nodes do not move, so adding other routes leaves earlier Route references valid.
GitHubStandIn::Route& GitHubStandIn::addRoute(const QByteArray& method, const QString& path, Route route)
{
    auto& slot = m_routes[{method.toUpper(), path}];
    slot = std::move(route);
    return slot;
}

QList<RecordedRequest> GitHubStandIn::requests() const { return m_requests; }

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
        problemReporter()(QStringLiteral("The GitHub stand-in has received no request"));
        return {};
    }
    return m_requests.constLast();
}

void GitHubStandIn::clearRequests() { m_requests.clear(); }

bool GitHubStandIn::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    RecordedRequest recorded = record(request, socket);
    // Stored before the lookup, so requests that end in 404 are recorded as well.
    if (m_recording)
        m_requests.append(recorded);
    const auto found = m_routes.find({recorded.method, recorded.path});
    if (found == m_routes.end()) {
        respond(request, socket, StandIn::errorReply(404, QStringLiteral("Not Found")));
        return true;
    }
    // Taken first: a handler may route the same path again.
    const QPointer<const StandInGate> gate = found->second.gate;
    const StandInReply reply = found->second.answer(recorded);
    // Looked at after the answer is made, so a handler that opens the gate itself gets its reply
    // sent right away.
    if (gate && !gate->isOpen()) {
        // Several held requests can share a gate; the unique connection keeps sendHeld() from
        // running once for each of them.
        connect(gate, &StandInGate::opened, this, &GitHubStandIn::sendHeld, Qt::UniqueConnection);
        connect(gate, &QObject::destroyed, this, &GitHubStandIn::sendHeld, Qt::UniqueConnection);
        m_held.push_back({gate, socket, makeResponder(request, socket), reply});
        return true;
    }
    respond(request, socket, reply);
    return true;
}

// The base class calls this when handleRequest() returns false; the answer equals that for an
// unknown route.
void GitHubStandIn::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    respond(request, socket, StandIn::errorReply(404, QStringLiteral("Not Found")));
}

void GitHubStandIn::respond(const QHttpServerRequest& request, QTcpSocket* socket, const StandInReply& reply)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    send(responder, reply);
}

void GitHubStandIn::sendHeld()
{
    for (auto held = m_held.begin(); held != m_held.end();) {
        // A destroyed gate is null here, so its replies go out like those of an open one. Replies
        // behind other closed gates stay in the list, in arrival order.
        if (held->gate && !held->gate->isOpen()) {
            ++held;
            continue;
        }
        // A client that gave up in the meantime closed its connection.
        if (held->socket && held->socket->isOpen())
            send(held->responder, held->reply);
        held = m_held.erase(held);
    }
}

void GitHubStandIn::send(QHttpServerResponder& responder, const StandInReply& reply)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    for (const auto& [name, value] : reply.headers)
        responder.writeHeader(name, value);
    // Added for every reply, so a route's own headers should not contain it; an empty body gives
    // 0.
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    responder.writeBody(reply.body);
}
