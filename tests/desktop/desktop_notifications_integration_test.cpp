// The poster against a notification service of the tests' own on a private
// session bus: what it sends, what replaces what, and clicks coming back.

#include "platform/desktop_notifications.h"

#include "support/private_session_bus.h"
#include "support/test_notification_server.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

namespace {
namespace desktop_notifications_integration_test {

// The item serves both as the key for replacing a banner and as the "id" in the user info that a
// click hands back. The body contains <, > and & so that tests can tell escaped text from plain.
DesktopNotice notice(const QString& item, const QString& title)
{
    return {.item = item,
        .title = title,
        .subtitle = QStringLiteral("octo/site #12"),
        .body = QStringLiteral("Fix <b>the</b> build & more"),
        .sound = true,
        .userInfo = {{QStringLiteral("id"), item}}};
}

// The bus starts with the fixture but the service doesn't, so each test decides when a service
// appears, what it can do and when it leaves.
class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start"; }

    // The ASSERT returns from this helper only; the calling test carries on, though it is marked
    // as failed.
    void serve(QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body")})
    {
        server = std::make_unique<TestNotificationServer>(bus.connect(), std::move(capabilities));
        ASSERT_TRUE(server->registered());
    }

    // Waits for exactly this many banners. If more have already arrived the count never matches,
    // so a surplus fails too.
    bool received(qsizetype count)
    {
        return waitUntil([&] { return server->received().size() == count; });
    }

    PrivateSessionBus bus;
    std::unique_ptr<TestNotificationServer> server;
};

TEST_F(DesktopNotificationsTest, AvailableWhileAServiceAnswersOnTheBus)
{
    DesktopNotifications poster(bus.connect());
    // The spy is set up before any service exists, so it sees the change to available and the
    // later change back. Starting out unavailable is not announced, hence the count of 2 at the
    // end.
    QSignalSpy changes(&poster, &DesktopNotifications::availableChanged);
    // Nobody has answered yet: a notice waits, then goes nowhere.
    poster.post(notice(QStringLiteral("a"), QStringLiteral("Early")));
    EXPECT_FALSE(poster.available());

    serve();
    ASSERT_TRUE(waitUntil([&] { return poster.available(); }));
    poster.post(notice(QStringLiteral("b"), QStringLiteral("Review requested")));
    ASSERT_TRUE(received(1));
    // "Early" would be first in the list if it had been kept for later, so this also shows that it
    // was dropped.
    EXPECT_EQ(server->received()[0].summary, QStringLiteral("Review requested"));

    // Destroying the server takes the service off the bus, and the poster has to notice this
    // without posting anything.
    server.reset();
    EXPECT_TRUE(waitUntil([&] { return !poster.available(); }));
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(DesktopNotificationsTest, PostsTitleSubtitleAndBodyWithADefaultActionAndTheSoundAsked)
{
    serve();
    DesktopNotifications poster(bus.connect());
    // Posted before the service answered: sent once it has.
    poster.post(notice(QStringLiteral("a"), QStringLiteral("Mentioned you")));
    // The opposite of the first notice: no item, no subtitle and no sound. The two together cover
    // both sides of each optional part.
    DesktopNotice quiet = notice({}, QStringLiteral("2 more on GitHub"));
    quiet.sound = false;
    quiet.subtitle.clear();
    poster.post(quiet);
    ASSERT_TRUE(received(2));

    const TestNotificationServer::Received& first = server->received()[0];
    EXPECT_EQ(first.summary, QStringLiteral("Mentioned you"));
    // A service without markup shows the text as it is.
    EXPECT_EQ(first.body, QStringLiteral("octo/site #12\nFix <b>the</b> build & more"));
    // The list alternates between an action's key and its label, so this is one action, "default",
    // shown as "Open".
    EXPECT_EQ(first.actions, QStringList({"default", "Open"}));
    // Zero asks the service for a new banner; any other value is the id of the banner to replace.
    EXPECT_EQ(first.replaces, 0u);
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("quillmore"));
    EXPECT_EQ(first.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));

    const TestNotificationServer::Received& second = server->received()[1];
    // With no subtitle the body starts directly, without an empty line where the subtitle would
    // have been.
    EXPECT_EQ(second.body, QStringLiteral("Fix <b>the</b> build & more"));
    EXPECT_FALSE(second.hints.contains(QStringLiteral("sound-name")));
    EXPECT_TRUE(second.hints.value(QStringLiteral("suppress-sound")).toBool());
}

TEST_F(DesktopNotificationsTest, TextIsEscapedForAServiceThatReadsMarkup)
{
    // The extra "body-markup" capability makes the difference: the same notice goes out unescaped
    // when the service doesn't list it. Here < has to become &lt; and & has to become &amp;, or
    // the service would read the text as tags.
    serve({QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")});
    DesktopNotifications poster(bus.connect());
    poster.post(notice(QStringLiteral("a"), QStringLiteral("New comment")));
    ASSERT_TRUE(received(1));
    EXPECT_EQ(server->received()[0].body, QStringLiteral("octo/site #12\nFix &lt;b&gt;the&lt;/b&gt; build &amp; more"));
}

TEST_F(DesktopNotificationsTest, TheSameItemReplacesItsBannerUntilTheBannerCloses)
{
    serve();
    DesktopNotifications poster(bus.connect());
    poster.post(notice(QStringLiteral("thread-1"), QStringLiteral("New comment")));
    ASSERT_TRUE(received(1));
    const uint id = server->received()[0].id;
    // The banner's id comes back over the bus; a busy machine takes a moment.
    ASSERT_TRUE(waitUntil([&] { return poster.showing(QStringLiteral("thread-1")); }));

    // A banner for another item comes in between, so replacing has to go by item. A poster that
    // simply replaced its latest banner would send thread-2's id here.
    poster.post(notice(QStringLiteral("thread-2"), QStringLiteral("Other")));
    ASSERT_TRUE(received(2));
    poster.post(notice(QStringLiteral("thread-1"), QStringLiteral("New comment")));
    ASSERT_TRUE(received(3));
    EXPECT_EQ(server->received()[1].replaces, 0u);
    EXPECT_EQ(server->received()[2].replaces, id);

    // Once its closing has come through, the item's next banner is a new one.
    server->CloseNotification(id);
    bool fresh = false;
    // Up to 40 rounds of 50 ms, so about two seconds of waiting at most. Until the closing has
    // arrived, a post still names the old id; the loop ends with the first one that asks for a new
    // banner.
    for (int attempt = 0; attempt < 40 && !fresh; ++attempt) {
        // The closing comes over the bus; a slow run needs a moment for it.
        QTest::qWait(50);
        // Taken anew in every round, because each attempt adds one more banner to the list.
        const qsizetype count = server->received().size();
        poster.post(notice(QStringLiteral("thread-1"), QStringLiteral("New comment")));
        ASSERT_TRUE(received(count + 1));
        fresh = server->received().last().replaces == 0;
    }
    EXPECT_TRUE(fresh);
}

TEST_F(DesktopNotificationsTest, AClickOnTheDefaultActionComesBackWithTheNoticesUserInfo)
{
    serve();
    DesktopNotifications poster(bus.connect());
    QSignalSpy clicks(&poster, &DesktopNotifications::clicked);
    poster.post(notice(QStringLiteral("thread-7"), QStringLiteral("Review requested")));
    ASSERT_TRUE(received(1));

    // Another application's banner and another action are not ours.
    Q_EMIT server->ActionInvoked(server->received()[0].id + 100, QStringLiteral("default"));
    // Both stray signals are sent before the real click and on the same connection, so they arrive
    // first. If either were taken for a click, the count below would be more than 1.
    Q_EMIT server->ActionInvoked(server->received()[0].id, QStringLiteral("other"));
    server->click(server->received()[0].id);
    ASSERT_TRUE(waitUntil([&] { return clicks.count() > 0; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(clicks.count(), 1);
    // The whole map given with the notice comes back, not just the item's name.
    EXPECT_EQ(clicks[0][0].toMap(), (QVariantMap{{"id", QStringLiteral("thread-7")}}));
}

} // namespace desktop_notifications_integration_test
} // namespace
