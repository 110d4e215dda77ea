#include "app/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// A message longer than any few links is not ours; its reader stops there.
constexpr qint64 maxMessageBytes = 64 * 1024;

}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    // Qt makes the runtime folder owner-only (0700) when it has to create it.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("quillmore.socket"));
}

bool SingleInstance::handOff(const QString& socketPath, const QList<QUrl>& urls, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message;
    for (const QUrl& url : urls)
        message += url.toEncoded() + '\n';
    socket.write(message);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen()
{
    // With access options the server binds elsewhere and renames its socket
    // onto the path, over any socket there: a running instance must be asked
    // first, or it would lose its socket.
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(500))
        return false;
    // A socket file without a listener is what a crashed run leaves.
    QLocalServer::removeServer(m_socketPath);
    return m_server->listen(m_socketPath);
}

QList<QUrl> SingleInstance::parseMessage(const QByteArray& message)
{
    QList<QUrl> urls;
    const QList<QByteArray> lines = message.split('\n');
    // The last piece lacks its line end: a message cut short.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QUrl url = QUrl::fromEncoded(lines[i].trimmed(), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            urls.append(url);
    }
    return urls;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        auto* received = new QByteArray;
        connect(socket, &QLocalSocket::readyRead, socket, [socket, received] {
            received->append(socket->read(maxMessageBytes - received->size()));
            if (received->size() >= maxMessageBytes)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, received] {
            received->append(socket->readAll().left(maxMessageBytes - received->size()));
            const QList<QUrl> urls = parseMessage(*received);
            delete received;
            socket->deleteLater();
            Q_EMIT activated(urls);
        });
    }
}
