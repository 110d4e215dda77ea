#pragma once

#include "recorded_request.h"
#include "stand_in_gate.h"
#include "stand_in_reply.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHttpServerResponder>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <list>
#include <map>
#include <optional>
#include <utility>

// A loopback HTTP/1.1 server that plays GitHub in tests and in the demo: it
// listens on 127.0.0.1 at a port the system chooses, answers registered routes
// with canned replies and records every request. Unknown routes answer 404
// {"message":"Not Found"}.
//
// Lives on the GUI thread and answers from its event loop, so the client under
// test runs on the same thread and waits with nested event loops. Every member
// is for the GUI thread only. Routes and recorded requests belong to the
// stand-in; a Route& stays valid until the same method and path are routed again
// or the stand-in is destroyed.
class QTcpSocket;

class GitHubStandIn : public QAbstractHttpServer {
    Q_OBJECT

public:
    using Handler = std::function<StandInReply(const RecordedRequest&)>;

    class Route {
    public:
        // Answers 304 with no body, the ETag field and notModifiedHeaders when
        // If-None-Match names etag; otherwise the route's reply with the ETag
        // field added. A 304 does not advance a sequence of replies.
        Route& withETag(const QByteArray& etag, const HttpHeaderList& notModifiedHeaders = {});
        // While the gate is closed, each request is recorded and answered as it
        // arrives, but the answer is sent only once the gate opens (or is
        // destroyed), in the order the requests came. Lets a test see which
        // requests are out at the same time.
        Route& holdUntil(const StandInGate& gate);

    private:
        friend class GitHubStandIn;
        StandInReply answer(const RecordedRequest& request);

        QList<StandInReply> replies;
        qsizetype next = 0;
        Handler handler;
        std::optional<QByteArray> etag;
        HttpHeaderList notModifiedHeaders;
        QPointer<const StandInGate> gate;
    };

    // Where a misuse or a failure to listen is reported: a warning by
    // default; the tests make it fail the current test. Set before any
    // stand-in is made.
    using ProblemReporter = std::function<void(const QString& problem)>;
    static void setProblemReporter(ProblemReporter reporter);

    explicit GitHubStandIn(QObject* parent = nullptr);

    // Whether it listens; false after the port could not be opened.
    bool isListening() const { return m_port != 0; }

    // "http://127.0.0.1:PORT/"
    QString baseUrl() const;
    quint16 port() const;

    // Routes by method ("GET") and exact path without the query ("/user"). A
    // sequence gives each request the next reply and repeats the last one.
    Route& route(const QByteArray& method, const QString& path, const StandInReply& reply);
    Route& route(const QByteArray& method, const QString& path, const QList<StandInReply>& replies);
    Route& route(const QByteArray& method, const QString& path, Handler handler);

    // While set, the open connections and every new one are dropped as soon
    // as they are there, as a network that is down looks to a client: its
    // requests fail as transfers (the connection closed early). A closed port
    // would fail them too, but Qt can hand a refusal that comes late to a
    // request sent after the port opened again.
    void setDroppingConnections(bool dropping);

    // On by default; a long run that nobody inspects turns it off so the
    // record does not grow without end.
    void setRecordingRequests(bool recording) { m_recording = recording; }

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString& path) const;
    // Reports a problem when nothing was received yet.
    RecordedRequest lastRequest() const;
    void clearRequests();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    bool watch(QTcpSocket* socket);
    RecordedRequest record(const QHttpServerRequest& request, QTcpSocket* socket);
    Route& addRoute(const QByteArray& method, const QString& path, Route route);
    void respond(const QHttpServerRequest& request, QTcpSocket* socket, const StandInReply& reply);
    static void send(QHttpServerResponder& responder, const StandInReply& reply);
    void sendHeld();

    // A reply waiting for its gate, with where it goes.
    struct Held {
        QPointer<const StandInGate> gate;
        QPointer<QTcpSocket> socket;
        QHttpServerResponder responder;
        StandInReply reply;
    };

    quint16 m_port = 0;
    // Bytes each connection has sent that belong to requests not yet handled.
    QHash<QTcpSocket*, QByteArray> m_unhandledBytes;
    std::map<std::pair<QByteArray, QString>, Route> m_routes;
    QList<RecordedRequest> m_requests;
    std::list<Held> m_held;
    bool m_droppingConnections = false;
    bool m_recording = true;
};
