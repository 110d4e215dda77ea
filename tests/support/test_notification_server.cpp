/*
 * Answers desktop notification calls on the bus it is given: the constructor exports the object
 * and claims the service name, Notify records and numbers each call, and the other side's view of
 * a click or a close is driven by emitted signals.
 */
#include "support/test_notification_server.h"

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

}

TestNotificationServer::TestNotificationServer(QDBusConnection bus, QStringList capabilities)
    : m_bus(std::move(bus))
    , m_capabilities(std::move(capabilities))
{
    // The object is exported before the name is claimed, so a client that sees the name finds the
    // object there.
    m_registered =
        m_bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        && m_bus.registerService(serviceName);
}

TestNotificationServer::~TestNotificationServer()
{
    m_bus.unregisterService(serviceName);
    m_bus.unregisterObject(objectPath);
}

uint TestNotificationServer::Notify(const QString& app, uint replaces, const QString&, const QString& summary,
    const QString& body, const QStringList& actions, const QVariantMap& hints, int)
{
    // New ids start at 1, because 0 in replaces means a new notification. A call replacing 1 is
    // answered with 1 again and still recorded separately.
    const uint id = replaces ? replaces : ++m_next;
    m_received.append({app, replaces, summary, body, actions, hints, id});
    return id;
}

QStringList TestNotificationServer::GetCapabilities() { return m_capabilities; }

QString TestNotificationServer::GetServerInformation(QString& vendor, QString& version, QString& specVersion)
{
    vendor = QStringLiteral("tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("test notifications");
}

// The reason differs from the one in click(), so a client can tell the two closings apart.
void TestNotificationServer::CloseNotification(uint id) { Q_EMIT NotificationClosed(id, 3); }

void TestNotificationServer::click(uint id)
{
    // The action goes first: a client that forgets a notification once it closes would otherwise
    // miss the click.
    Q_EMIT ActionInvoked(id, QStringLiteral("default"));
    Q_EMIT NotificationClosed(id, 2);
}
