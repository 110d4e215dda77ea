#include "platform/portal_hot_key.h"
#include "private_bus.h"
#include "support/wait.h"

#include <QDBusArgument>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QSignalSpy>

// At namespace scope: the bus finds the fake portal's slot by its type's name.
struct BoundShortcut {
    QString id;
    QVariantMap options;
};

QDBusArgument& operator<<(QDBusArgument& argument, const BoundShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, BoundShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

Q_DECLARE_METATYPE(BoundShortcut)

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString sessionPath = QStringLiteral("/org/freedesktop/portal/desktop/session/test/one");

// The desktop portal's global shortcuts as a desktop offers them: a session
// answered through its request's Response, shortcuts bound in it, and a
// session that can be closed.
class FakePortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    explicit FakePortal(QDBusConnection bus)
        : m_bus(std::move(bus))
    {
    }

    uint version() const { return 1; }

    QList<BoundShortcut> bound;
    QString boundSession;

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap& options)
    {
        QString sender = message().service().mid(1);
        sender.replace(u'.', u'_');
        const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                    .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << 0u << QVariantMap{{QStringLiteral("session_handle"), sessionPath}};
        m_bus.send(response);
        return QDBusObjectPath(request);
    }

    QDBusObjectPath BindShortcuts(
        const QDBusObjectPath& session, const QList<BoundShortcut>& shortcuts, const QString&, const QVariantMap&)
    {
        boundSession = session.path();
        bound = shortcuts;
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/bind"));
    }

private:
    QDBusConnection m_bus;
};

class FakeSession final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    int closed = 0;

public Q_SLOTS:
    void Close() { ++closed; }
};

class PortalHotKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isUp())
            GTEST_SKIP() << "no dbus-daemon here";
        qDBusRegisterMetaType<BoundShortcut>();
        qDBusRegisterMetaType<QList<BoundShortcut>>();
        desktop = bus.connect();
        portal = std::make_unique<FakePortal>(desktop);
        ASSERT_TRUE(desktop.registerObject(
            portalPath, portal.get(), QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(desktop.registerObject(sessionPath, &session, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    void activate(const QString& shortcut, const QString& inSession = sessionPath)
    {
        QDBusMessage activated = QDBusMessage::createSignal(
            portalPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
        activated << QVariant::fromValue(QDBusObjectPath(inSession)) << shortcut << qulonglong(1) << QVariantMap{};
        desktop.send(activated);
    }

    // Waits for one call to the portal from `app`: what the portal sent
    // before its answer has arrived too.
    void roundTrip(const QDBusConnection& app)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"), portalPath,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.freedesktop.portal.GlobalShortcuts") << QStringLiteral("version");
        const QDBusPendingCall pending = app.asyncCall(get);
        ASSERT_TRUE(waitUntil([&] { return pending.isFinished(); }));
        QCoreApplication::processEvents();
    }

    PrivateBus bus;
    QDBusConnection desktop{QString()};
    std::unique_ptr<FakePortal> portal;
    FakeSession session;
};

TEST_F(PortalHotKeyTest, BindsCtrlAltKInASessionAndReportsItsActivations)
{
    QDBusConnection app = bus.connect();
    PortalHotKey key(app);
    QSignalSpy pressed(&key, &GlobalHotKey::pressed);
    key.registerKey();
    ASSERT_TRUE(waitUntil([&] { return !portal->bound.isEmpty(); }));
    EXPECT_TRUE(key.isRegistered());
    EXPECT_EQ(portal->boundSession, sessionPath);
    ASSERT_EQ(portal->bound.size(), 1);
    EXPECT_EQ(portal->bound[0].id, QStringLiteral("search"));
    EXPECT_EQ(
        portal->bound[0].options.value(QStringLiteral("preferred_trigger")).toString(), QStringLiteral("CTRL+ALT+k"));

    activate(QStringLiteral("other"));
    activate(QStringLiteral("search"), QStringLiteral("/org/freedesktop/portal/desktop/session/test/two"));
    activate(QStringLiteral("search"));
    roundTrip(app);
    EXPECT_EQ(pressed.size(), 1) << "only its own shortcut in its own session";

    key.unregisterKey();
    EXPECT_FALSE(key.isRegistered());
    ASSERT_TRUE(waitUntil([&] { return session.closed == 1; }));
    activate(QStringLiteral("search"));
    roundTrip(app);
    EXPECT_EQ(pressed.size(), 1) << "no press once the session is closed";
}

}

#include "portal_hot_key_integration_test.moc"
