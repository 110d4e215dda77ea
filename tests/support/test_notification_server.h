#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A desktop notification service of the tests' own, on a given bus: it
// records every Notify it receives and sends a click back as the desktop
// does (ActionInvoked "default", then NotificationClosed).
class TestNotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Received {
        QString app;
        uint replaces = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        uint id = 0; // the id answered
    };

    // Registers on `bus` under the service's name; `registered` says whether
    // that worked.
    TestNotificationServer(QDBusConnection bus, QStringList capabilities);
    ~TestNotificationServer() override;

    bool registered() const { return m_registered; }
    const QList<Received>& received() const { return m_received; }
    void click(uint id);

public Q_SLOTS:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
        const QStringList& actions, const QVariantMap& hints, int timeout);
    QStringList GetCapabilities();
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);
    void CloseNotification(uint id);

Q_SIGNALS:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    QStringList m_capabilities;
    QList<Received> m_received;
    uint m_next = 0;
    bool m_registered = false;
};
