// The desktop's reduce-motion setting through a settings portal on a private
// session bus, and from kdeglobals when no portal answers.

#include "platform/defaults.h"
#include "platform/reduce_motion.h"
#include "support/private_session_bus.h"
#include "support/wait.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace reduce_motion_integration_test {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString gnome = QStringLiteral("org.gnome.desktop.interface");
const QString kde = QStringLiteral("org.kde.kdeglobals.KDE");

// The portal's settings as a desktop offers them: Read answers a value
// wrapped twice, or the portal's own error for a key it does not know.
class FakeSettings final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Group and key are joined by one space, as in "org.gnome.desktop.interface
    // enable-animations". A key left out gets the portal's error.
    QMap<QString, QVariant> values; // "group key"

public Q_SLOTS:
    // The slot's name is the D-Bus method's name, so its capital letter matters.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        const QString name = group + u' ' + key;
        if (!values.contains(name)) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
            // Ignored by Qt, since the error reply has already been sent.
            return {};
        }
        // A false goes out as a variant holding a variant holding false. The change signal below
        // wraps its value only once, so the reader has to cope with both depths.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(name))));
    }
};

class ReduceMotionPortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test's body from running.
        if (bus.address().isEmpty())
            GTEST_SKIP() << "no dbus-daemon here";
        desktop = bus.connect();
    }

    void offerPortal()
    {
        // The object comes before the name, so that whoever sees the service can already call it.
        ASSERT_TRUE(desktop.registerObject(portalPath, &settings, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    void change(const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage changed =
            QDBusMessage::createSignal(portalPath, settingsInterface, QStringLiteral("SettingChanged"));
        changed << group << key << QVariant::fromValue(QDBusVariant(value));
        desktop.send(changed);
    }

    // Announces the change and waits until `motion` shows `on`.
    bool changeTo(const ReduceMotion& motion, bool on, const QString& group, const QString& key, const QVariant& value)
    {
        change(group, key, value);
        // The signal arrives through the event loop, so the new state can't be read straight after
        // sending.
        return waitUntil([&] { return motion.on() == on; });
    }

    PrivateSessionBus bus;
    // A placeholder that isn't connected, since QDBusConnection has no default constructor; SetUp
    // replaces it.
    QDBusConnection desktop{QStringLiteral("none")};
    FakeSettings settings;
    QTemporaryDir folder;
    Defaults defaults{folder.path() + QStringLiteral("/defaults.json")};
};

TEST_F(ReduceMotionPortalTest, FollowsGnomesAnimationsSwitchAsItChanges)
{
    // The switch is the reverse of the setting: animations off means reduced motion on.
    settings.values.insert(gnome + QStringLiteral(" enable-animations"), false);
    offerPortal();
    ReduceMotion motion(defaults);
    motion.askDesktop(bus.connect());
    ASSERT_TRUE(waitUntil([&] { return motion.on(); }));

    // Attached after the first answer has come, so it counts only the changes that follow.
    QSignalSpy changes(&motion, &ReduceMotion::changed);
    ASSERT_TRUE(changeTo(motion, false, gnome, QStringLiteral("enable-animations"), true));
    // A key that has no bearing on motion. It is sent before the next change on the same
    // connection, so it has been delivered by the time that one shows, and a wrong report would
    // raise the count above 2.
    change(QStringLiteral("org.gnome.desktop.a11y"), QStringLiteral("always-show-text-caret"), false);
    ASSERT_TRUE(changeTo(motion, true, gnome, QStringLiteral("enable-animations"), false));
    EXPECT_EQ(changes.size(), 2);
}

TEST_F(ReduceMotionPortalTest, FollowsKdesAnimationSpeedThroughThePortal)
{
    // A factor of 0 leaves animations no time and so counts as reduced motion; 1.0 is expected to
    // turn it off again.
    settings.values.insert(kde + QStringLiteral(" AnimationDurationFactor"), 0.0);
    offerPortal();
    ReduceMotion motion(defaults);
    motion.askDesktop(bus.connect());
    ASSERT_TRUE(waitUntil([&] { return motion.on(); }));
    EXPECT_TRUE(changeTo(motion, false, kde, QStringLiteral("AnimationDurationFactor"), 1.0));
}

// offerPortal isn't called, so nobody owns the portal's name on the bus and the file has to
// answer.
TEST_F(ReduceMotionPortalTest, WithoutAPortalReadsKdeglobals)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QFile file(config + QStringLiteral("/kdeglobals"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[KDE]\nAnimationDurationFactor=0\n");
    file.close();
    ReduceMotion motion(defaults);
    motion.askDesktop(bus.connect());
    const bool on = waitUntil([&] { return motion.on(); });
    // Removed before the check, so that a failure leaves no kdeglobals behind for other tests.
    file.remove();
    EXPECT_TRUE(on);
}

}
}

#include "reduce_motion_integration_test.moc"
