#pragma once

// Helpers shared by the GitHub client's integration tests.

#include "github/github_status_hook.h"
#include "support/api_stand_in.h"
#include "support/task_wait.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// Delivers the status-watcher pokes that are queued on the GUI thread.
inline void deliverQueuedCalls() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

// A test that talks to the API stand-in (its requests cleared) and counts the
// pokes the status watcher would get.
class ApiStandInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        api = &apiStandIn();
        api->clearRequests();
        GitHubStatusHook::set([this] { ++pokes; });
    }
    void TearDown() override
    {
        deliverQueuedCalls();
        GitHubStatusHook::set({});
    }

    // Pokes delivered so far; the client queues them on the GUI thread.
    int deliveredPokes()
    {
        deliverQueuedCalls();
        return pokes;
    }

    GitHubStandIn* api = nullptr;
    int pokes = 0;
};

// A loopback server that takes connections and reads requests but never
// answers, for time-outs and cancellations mid-transfer.
class SilentServer : public QTcpServer {
public:
    SilentServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { received += socket->readAll(); });
        });
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
    QByteArray received;
};

// An address where nothing listens.
inline QString refusingUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/gone").arg(port);
}
