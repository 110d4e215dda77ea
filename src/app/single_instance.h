#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class QLocalServer;

// One running application per user. The first launch listens on a local
// socket in the user's runtime folder (owner-only, and the socket itself is
// limited to its owner); a later launch, or a link the desktop opens with the
// application, connects, hands over its links (possibly none) and exits. The
// running instance then raises its window and opens the links.
//
// The hand-over is one line per link, UTF-8, ended by closing the
// connection; what is not a link is dropped. GUI thread.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // `socketPath`: where the instance listens; defaultSocketPath() in the
    // application, a private folder in tests.
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // "<runtime folder>/quillmore.socket".
    static QString defaultSocketPath();

    // Hands `urls` to the instance listening at `socketPath`; true when one
    // took them, false when none listens. Blocks up to `timeoutMs`.
    static bool handOff(const QString& socketPath, const QList<QUrl>& urls, int timeoutMs = 3000);

    // Starts listening, replacing a socket a crashed instance left behind;
    // false when another instance listens or the socket cannot be made.
    bool listen();

    // The links of one message, whole lines only, in order.
    static QList<QUrl> parseMessage(const QByteArray& message);

Q_SIGNALS:
    // Another launch asked for the window, with its links.
    void activated(const QList<QUrl>& urls);

private:
    void accept();

    QString m_socketPath;
    QLocalServer* m_server;
};
