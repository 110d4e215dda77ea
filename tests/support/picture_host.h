#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A picture host on loopback for the image loader's tests: each path answers
// with a fixed reply (status, content type, body), a redirect, an announced
// length it never sends, or an endless stream.
class PictureHost : public QObject {
    // The stream stops here at the latest, so a loader that never aborts
    // ends the test instead of filling the disk.
    static constexpr qint64 streamCeiling = 64 * 1024 * 1024;

public:
    struct Reply {
        int status = 200;
        QByteArray type = "image/png";
        QByteArray body;
        QByteArray location; // a redirect's target
        qint64 announced = -1; // a Content-Length header other than the body's
        bool endless = false;
        // An endless stream sent slowly (16 KiB every 10 ms), so the loader
        // is still far from its limit when a check stops it.
        bool slow = false;
    };

    PictureHost()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }

    void serve(const QByteArray& path, Reply reply) { m_replies.insert(path, std::move(reply)); }
    QUrl url(const QByteArray& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QString::fromLatin1(path)));
    }
    // Bytes of the endless stream sent so far.
    qint64 streamed() const { return m_streamed; }
    int requests() const { return m_requests; }
    QList<QByteArray> requestHeads() const { return m_heads; }

private:
    void answer(QTcpSocket* socket)
    {
        QByteArray head = socket->property("head").toByteArray() + socket->readAll();
        socket->setProperty("head", head);
        if (!head.contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        ++m_requests;
        m_heads.append(head);
        const QByteArray path = head.split(' ').value(1);
        const auto found = m_replies.constFind(path);
        const Reply reply = found == m_replies.constEnd() ? Reply{404, "text/plain", "missing"} : *found;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nConnection: close\r\n";
        if (!reply.location.isEmpty())
            out += "Location: " + reply.location + "\r\n";
        out += "Content-Type: " + reply.type + "\r\n";
        if (!reply.endless && !reply.slow)
            out += "Content-Length: " + QByteArray::number(reply.announced >= 0 ? reply.announced : reply.body.size())
                + "\r\n";
        out += "\r\n";
        socket->write(out);
        if (!reply.endless && !reply.slow) {
            socket->write(reply.body);
            if (reply.announced < 0)
                socket->disconnectFromHost();
            return;
        }
        auto* pump = new QTimer(socket);
        const bool slow = reply.slow;
        connect(pump, &QTimer::timeout, socket, [this, socket, pump, slow] {
            if (socket->state() != QAbstractSocket::ConnectedState || m_streamed >= streamCeiling) {
                pump->stop();
                socket->disconnectFromHost();
                return;
            }
            if (socket->bytesToWrite() > 1024 * 1024)
                return;
            const QByteArray chunk(slow ? 16 * 1024 : 256 * 1024, 'x');
            socket->write(chunk);
            m_streamed += chunk.size();
        });
        pump->start(slow ? 10 : 0);
    }

    QTcpServer m_server;
    QHash<QByteArray, Reply> m_replies;
    qint64 m_streamed = 0;
    int m_requests = 0;
    QList<QByteArray> m_heads;
};
