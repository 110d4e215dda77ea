#pragma once

#include "platform/global_hot_key.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>

// Ctrl+Alt+K through the desktop portal's global shortcuts (Wayland): a
// session is made, the shortcut "search" is bound in it with Ctrl+Alt+K as
// the preferred trigger (the desktop may ask the user, or let them pick
// another), and the portal's Activated signal for it is a press.
// Unregistering closes the session.
class PortalHotKey final : public GlobalHotKey {
    Q_OBJECT
public:
    explicit PortalHotKey(QDBusConnection bus, QObject* parent = nullptr);
    ~PortalHotKey() override;

    // The portal on `bus` answers for global shortcuts. Blocks for at most a
    // second.
    static bool offeredOn(const QDBusConnection& bus);

    void registerKey() override;
    void unregisterKey() override;
    bool isRegistered() const override { return m_wanted; }

private Q_SLOTS:
    void sessionCreated(uint response, const QVariantMap& results);
    void activated(
        const QDBusObjectPath& session, const QString& shortcut, qulonglong timestamp, const QVariantMap& options);

private:
    // The path the portal will give the request of `token`, subscribed to
    // before the call, so that no answer comes before the subscription.
    QString requestPath(const QString& token) const;
    void closeSession();

    QDBusConnection m_bus;
    bool m_wanted = false;
    QString m_pendingRequest;
    QString m_session;
    int m_serial = 0;
};
