/*
 * Sends notices over D-Bus without blocking and matches the service's signals to them by id. watch
 * subscribes to the signals and asks for the capabilities; post sends at once when these are known
 * and otherwise queues the notice until setCapabilities flushes or drops the queue. The reply to
 * Notify brings the id under which m_shown keeps the user info and m_items the item, and the
 * signal handlers look the notice up there.
 */
#include "platform/desktop_notifications.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace {

const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
const QString defaultAction = QStringLiteral("default");
// Notices held while the service has not answered yet.
constexpr qsizetype waitingLimit = 16;

QDBusConnection environmentBus(QString& ownName)
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    // ownName stays empty here, which tells the destructor to leave the shared session connection
    // open.
    if (address.isEmpty())
        return QDBusConnection::sessionBus();
    // connectToBus hands back an existing connection when the name is already in use, so each
    // object counts up to a name of its own: "-1", then "-2".
    static int made = 0;
    ownName = QStringLiteral("quillmore-notifications-") + QString::number(++made);
    return QDBusConnection::connectToBus(address, ownName);
}

QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(QLatin1String(DesktopNotifications::service), path, interface, method);
}

}

DesktopNotifications::DesktopNotifications(QObject* parent)
    : QObject(parent)
    , m_bus(environmentBus(m_ownConnection))
{
    watch();
}

DesktopNotifications::DesktopNotifications(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{
    watch();
}

DesktopNotifications::~DesktopNotifications()
{
    if (!m_ownConnection.isEmpty())
        QDBusConnection::disconnectFromBus(m_ownConnection);
}

void DesktopNotifications::watch()
{
    // Without a bus nothing is subscribed or asked, so available() stays false and post returns at
    // once.
    if (!m_bus.isConnected())
        return;
    const QString name = QLatin1String(service);
    // A service that comes, goes or is replaced is asked again.
    auto* watcher = new QDBusServiceWatcher(name, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { askCapabilities(); });
    m_bus.connect(name, path, interface, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
    m_bus.connect(
        name, path, interface, QStringLiteral("NotificationClosed"), this, SLOT(notificationClosed(uint, uint)));
    m_bus.connect(name, path, interface, QStringLiteral("ActivationToken"), this, SLOT(activationToken(uint, QString)));
    askCapabilities();
}

void DesktopNotifications::askCapabilities()
{
    // post asks again for each notice it holds; the flag keeps that to one call in flight.
    if (m_asking)
        return;
    m_asking = true;
    // The watcher is a child of this object, so a reply that comes after destruction reaches no
    // handler.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
        answered->deleteLater();
        m_asking = false;
        const QDBusPendingReply<QStringList> reply = *answered;
        setCapabilities(reply.isError() ? std::nullopt : std::optional<QStringList>(reply.value()));
    });
}

void DesktopNotifications::setCapabilities(const std::optional<QStringList>& capabilities)
{
    const bool was = available();
    m_capabilities = capabilities;
    // The queue is emptied whatever the answer. m_capabilities has to be set before the loop
    // because send reads it.
    const QList<DesktopNotice> waiting = std::exchange(m_waiting, {});
    if (capabilities) {
        for (const DesktopNotice& notice : waiting)
            send(notice);
    } else {
        // Ids of a service that went away mean nothing to the next one.
        m_shown.clear();
        m_items.clear();
    }
    // Only a switch between available and unavailable is signalled; a different capability list
    // from a new service is not.
    if (was != available())
        Q_EMIT availableChanged();
}

void DesktopNotifications::post(const DesktopNotice& notice)
{
    if (!m_bus.isConnected())
        return;
    if (m_capabilities) {
        send(notice);
        return;
    }
    // Beyond the limit the newest notice is dropped: with 16 held, the seventeenth is not kept.
    if (m_waiting.size() < waitingLimit)
        m_waiting.append(notice);
    askCapabilities();
}

// Needs m_capabilities to hold a value: post checks it and setCapabilities calls this only when it
// has one.
void DesktopNotifications::send(const DesktopNotice& notice)
{
    // Text from GitHub must not become markup where the service reads it.
    const bool markup = m_capabilities->contains(QLatin1String("body-markup"));
    // With body markup "a < b" goes out as "a &lt; b"; a service without it would show the entity
    // literally, so it gets the plain text.
    const auto shown = [markup](const QString& text) { return markup ? text.toHtmlEscaped() : text; };
    QString body = shown(notice.body);
    // Notify has no field for a subtitle, so it becomes the first line of the body.
    if (!notice.subtitle.isEmpty())
        body = shown(notice.subtitle) + u'\n' + body;

    // The specification types urgency as a byte; a plain int would go over the bus as a 32-bit
    // integer.
    QVariantMap hints{
        {QStringLiteral("desktop-entry"), QStringLiteral("quillmore")},
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
    };
    if (notice.sound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    else
        hints.insert(QStringLiteral("suppress-sound"), true);

    // 0 asks the service for a new notification instead of replacing one.
    const uint replaces = notice.item.isEmpty() ? 0 : m_items.value(notice.item, 0);
    QDBusMessage message = call(QStringLiteral("Notify"));
    // The order and types must match the Notify signature. Actions come in pairs of key and label,
    // and -1 leaves the expiry to the service.
    message << QCoreApplication::applicationName() << replaces << QString() << notice.title << body
            << QStringList{defaultAction, QStringLiteral("Open")} << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    // Item and user info are captured by value, since the notice reference may be gone when the
    // reply arrives.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, item = notice.item, info = notice.userInfo](QDBusPendingCallWatcher* answered) {
            answered->deleteLater();
            const QDBusPendingReply<uint> reply = *answered;
            if (reply.isError())
                return;
            const uint id = reply.value();
            m_shown.insert(id, info);
            if (!item.isEmpty())
                m_items.insert(item, id);
        });
}

void DesktopNotifications::actionInvoked(uint id, const QString& action)
{
    // Ids that m_shown doesn't hold are ignored, as are actions other than the default one.
    const auto found = m_shown.constFind(id);
    if (action == defaultAction && found != m_shown.cend())
        Q_EMIT clicked(*found);
}

void DesktopNotifications::notificationClosed(uint id, uint)
{
    m_shown.remove(id);
    // m_items is keyed by item, so the closed id has to be searched for among its values.
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (it.value() == id)
            it = m_items.erase(it);
        else
            ++it;
    }
}

void DesktopNotifications::activationToken(uint id, const QString& token)
{
    // The window system lets the window come forward for the click that
    // follows only with the token the service was given for it.
    if (m_shown.contains(id) && !token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
}
