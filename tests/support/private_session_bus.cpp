/*
 * Writes a bus configuration into a temporary folder, starts dbus-daemon on it and reads the
 * address the daemon prints, which connect then uses for each client. The destructor closes those
 * clients before it stops the daemon.
 */
#include "support/private_session_bus.h"

#include <QDeadlineTimer>
#include <QFile>

PrivateSessionBus::PrivateSessionBus()
{
    // No service directories: nothing of the machine's is ever activated.
    const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                   .arg(m_folder.path())
                   .toUtf8());
    file.close();
    // The address goes to standard output, where it is read below; without forking, the daemon
    // stays the process that the destructor can terminate.
    m_daemon.start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address=1"), QStringLiteral("--nofork"),
            QStringLiteral("--nopidfile")});
    const QDeadlineTimer deadline(20'000);
    // Waits for a whole line, so that no partial address is read; a daemon that has exited ends
    // the wait early.
    while (!m_daemon.canReadLine() && !deadline.hasExpired() && m_daemon.state() != QProcess::NotRunning)
        m_daemon.waitForReadyRead(100);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString& name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5'000)) {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
}

QDBusConnection PrivateSessionBus::connect()
{
    // Counts across all instances, since connectToBus hands back the existing connection when a
    // name is already in use.
    static int made = 0;
    const QString name = QStringLiteral("private-session-bus-") + QString::number(++made);
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}
