/*
 * Obtains the key from the desktop portal over D-Bus in steps that don't wait for each other.
 * registerKey() asks for a session, sessionCreated() receives it and binds the shortcut, and
 * activated() turns the portal's signal into pressed. m_wanted holds the caller's latest choice,
 * m_pendingRequest is filled while a session is being made, and m_session while one is open.
 * Together they settle a switch on or off that overtakes the portal's reply.
 */
#include "platform/portal_hot_key.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QList>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString shortcutId = QStringLiteral("search");

// One entry of BindShortcuts' list: an id and its description and trigger.
struct PortalShortcut {
    QString id;
    QVariantMap options;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    // Id, then options, inside one structure: the wire form is (sa{sv}), and the reading operator
    // must keep the same order.
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

QString pathText(const QVariant& value)
{
    // The handle is accepted both as an object path and as plain text.
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

}

Q_DECLARE_METATYPE(PortalShortcut)

PortalHotKey::PortalHotKey(QDBusConnection bus, QObject* parent)
    : GlobalHotKey(parent)
    , m_bus(std::move(bus))
{
    // Qt can't marshal the list passed to BindShortcuts until both types are registered.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // Connected once for the object's whole life; activated() sorts out which signals count.
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
        SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

PortalHotKey::~PortalHotKey() { unregisterKey(); }

bool PortalHotKey::offeredOn(const QDBusConnection& bus)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << shortcutsInterface << QStringLiteral("version");
    // Reading the interface's version succeeds only where the portal has it. An error, or no
    // answer within 1000 ms, counts as not offered.
    return bus.call(call, QDBus::Block, 1000).type() == QDBusMessage::ReplyMessage;
}

void PortalHotKey::registerKey()
{
    if (m_wanted)
        return;
    m_wanted = true;
    // Switched on, off and on again before the reply came: the session already asked for will
    // serve, so no second one is requested.
    if (!m_pendingRequest.isEmpty())
        return;
    const QString token = QStringLiteral("quillmore_session%1").arg(++m_serial);
    m_pendingRequest = requestPath(token);
    // Connected before the call is sent, at a path worked out from the token, so a quick response
    // can't be missed.
    m_bus.connect(portalService, m_pendingRequest, QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Response"), this, SLOT(sessionCreated(uint, QVariantMap)));
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, QStringLiteral("CreateSession"));
    call << QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("session_handle_token"), token}};
    m_bus.send(call);
}

void PortalHotKey::unregisterKey()
{
    m_wanted = false;
    closeSession();
}

void PortalHotKey::sessionCreated(uint response, const QVariantMap& results)
{
    // Needs the path that was connected, so it comes before the clearing.
    m_bus.disconnect(portalService, m_pendingRequest, QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Response"), this, SLOT(sessionCreated(uint, QVariantMap)));
    m_pendingRequest.clear();
    // Any response but 0 means no session was granted, and m_session stays empty.
    if (response != 0)
        return;
    m_session = pathText(results.value(QStringLiteral("session_handle")));
    // Switched off while the portal made the session.
    if (!m_wanted) {
        closeSession();
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, QStringLiteral("BindShortcuts"));
    const QList<PortalShortcut> shortcuts{{shortcutId,
        {{QStringLiteral("description"), QStringLiteral("Search from anywhere")},
            {QStringLiteral("preferred_trigger"), QStringLiteral("CTRL+ALT+k")}}}};
    // The serial is shared with the session tokens, so a first session numbered 1 is followed by a
    // bind numbered 2.
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), QStringLiteral("quillmore_bind%1").arg(++m_serial)}};
    m_bus.send(call);
}

void PortalHotKey::activated(const QDBusObjectPath& session, const QString& shortcut, qulonglong, const QVariantMap&)
{
    // An activation still on its way when the key is switched off is dropped here, as is one of
    // another session.
    if (m_wanted && session.path() == m_session && shortcut == shortcutId)
        Q_EMIT pressed();
}

QString PortalHotKey::requestPath(const QString& token) const
{
    // A unique bus name such as ":1.42" loses its colon and becomes "1_42", the form the portal
    // uses in its request paths.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void PortalHotKey::closeSession()
{
    // While a session is still being made there is nothing to close yet; sessionCreated() closes
    // it on arrival, as m_wanted is false by then.
    if (m_session.isEmpty())
        return;
    m_bus.send(QDBusMessage::createMethodCall(
        portalService, m_session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
    m_session.clear();
}
