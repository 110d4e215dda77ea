#pragma once

#include "platform/desktop_notice.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

// The desktop's notification service (org.freedesktop.Notifications on the
// session bus): posts DesktopNotices and reports a click on one.
//
// A notice of an item still on screen replaces it (`replaces_id`); each
// notice offers the default action, whose invocation comes back as `clicked`
// with the notice's user info. The service counts as available once it has
// answered GetCapabilities; it is asked again whenever its owner on the bus
// changes. Notices posted before the first answer wait for it and are dropped
// when there is no service. Text is escaped for services that read markup in
// the body. GUI thread only; the replies arrive on it.
class DesktopNotifications final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* service = "org.freedesktop.Notifications";

    // On the session bus named by DBUS_SESSION_BUS_ADDRESS as it is now (the
    // default session bus when unset).
    explicit DesktopNotifications(QObject* parent = nullptr);
    DesktopNotifications(const QDBusConnection& bus, QObject* parent = nullptr);
    ~DesktopNotifications() override;

    bool available() const { return m_capabilities.has_value(); }
    void post(const DesktopNotice& notice);
    // Whether the service told the id of `item`'s banner on screen, which its
    // next notice replaces; for tests, since the id comes back later.
    bool showing(const QString& item) const { return m_items.contains(item); }

Q_SIGNALS:
    void availableChanged();
    // The default action of a notice posted here was invoked.
    void clicked(const QVariantMap& userInfo);

private Q_SLOTS:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);
    void activationToken(uint id, const QString& token);

private:
    void watch();
    void askCapabilities();
    void setCapabilities(const std::optional<QStringList>& capabilities);
    void send(const DesktopNotice& notice);

    // Named before the bus: the constructor's connection fills it in.
    QString m_ownConnection; // a connection of this object's own, closed with it
    QDBusConnection m_bus;
    std::optional<QStringList> m_capabilities;
    bool m_asking = false;
    QList<DesktopNotice> m_waiting;
    QHash<uint, QVariantMap> m_shown; // the service's id → the notice's user info
    QHash<QString, uint> m_items; // an item → the id of its notice on screen
};
