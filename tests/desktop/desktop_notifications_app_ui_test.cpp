// Desktop notifications in the running application: a new GitHub thread
// reaches a notification service of the tests' own on a private session bus,
// and a click on it opens the thread's page in the main window.

#include "support/app_shell_fixture.h"

#include "app/main_view.h"
#include "platform/desktop_notifications.h"
#include "support/private_session_bus.h"
#include "support/task_wait.h"
#include "support/test_notification_server.h"
#include "pulls/page/conversation_data.h"
#include "settings/settings_list.h"
#include "ui/page/pull_page.h"
#include "ui/settings/settings_screen.h"

#include <memory>

namespace {
namespace desktop_notifications_app_ui_test {

// Starts from the shared record and replaces the parts a banner is made from. For mona/lib and 2
// the title is "Item 2", the subject's address ends in /repos/mona/lib/issues/2 and the
// repository's short name is "lib".
QJsonObject threadJson(const QString& id, const QString& reason, const QString& repo, qint64 number)
{
    QJsonObject thread = Records::notificationJson(id, true, QStringLiteral("2026-01-09T10:00:00Z"));
    thread.insert(QStringLiteral("reason"), reason);
    thread.insert(QStringLiteral("subject"),
        QJsonObject{{QStringLiteral("title"), QStringLiteral("Item %1").arg(number)},
            {QStringLiteral("url"), QStringLiteral("https://api.github.com/repos/%1/issues/%2").arg(repo).arg(number)},
            {QStringLiteral("type"), QStringLiteral("Issue")}});
    thread.insert(QStringLiteral("repository"),
        QJsonObject{{QStringLiteral("full_name"), repo}, {QStringLiteral("name"), repo.section(u'/', 1)},
            {QStringLiteral("html_url"), QStringLiteral("https://github.com/") + repo}});
    return thread;
}

// The application on a private session bus with a notification service;
// the user is away from it unless a test says otherwise.
class DesktopNotificationsAppTest : public AppShellTest {
protected:
    // Members are initialised in the order of their declaration: the bus first, then the server
    // that connects to it, then the copy of the outer bus address. That copy must be taken before
    // the body overwrites the variable.
    DesktopNotificationsAppTest()
        : server(bus.connect(), {QStringLiteral("actions"), QStringLiteral("body")})
        , outerBus(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
    {
        // The variable is switched before SetUp creates the application, so the application finds
        // the private bus and no banner reaches the desktop of whoever runs the tests.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        Defaults::shared().set(QStringLiteral("notify.on"), true);
    }
    ~DesktopNotificationsAppTest() override
    {
        // The application has to go first. It belongs to the base class, so without this it would
        // outlive the bus, the server and `userInApp`, which its appActive callback reads.
        app.reset();
        qputenv("DBUS_SESSION_BUS_ADDRESS", outerBus);
        Defaults::shared().remove(QStringLiteral("notify.on"));
    }

    // The preconditions are checked here and not in the constructor, because a failed ASSERT in
    // SetUp stops the test body from running.
    void SetUp() override
    {
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        ASSERT_TRUE(server.registered());
        // appActive is a callback that reads `userInApp` whenever it is asked, so a test can move
        // the user in or out while the application runs.
        app = std::make_unique<QuillmoreApp>(AppModel::Setup{.clock = &clock,
            .showcase = QStringList{},
            .ghOptions = GhOptions{.candidates = {ghPath}},
            .network = &network,
            .appActive = [this] { return userInApp; }});
        window().resize(1320, 810);
        startAndWaitFor(Kind::ready);
        // The service is discovered over the bus, which takes time. A thread fetched before that
        // could not be counted on to produce a banner.
        ASSERT_TRUE(waitUntil([&] { return app->desktopNotifications().available(); }));
        // Start-up's fetch has taken stock of what was there.
        ASSERT_TRUE(waitUntil([&] { return !apiStandIn().requestsTo(QStringLiteral("/notifications")).isEmpty(); }));
    }

    // GitHub's unread threads are now `threads`, and the poll fetches them.
    void fetch(const QJsonArray& threads)
    {
        // The route is replaced before the load starts, so the fetch sees the new list.
        apiStandIn().route("GET", QStringLiteral("/notifications"), StandIn::json(200, threads));
        finish(app->model().notifications().load());
    }

    // Null as long as the window holds no such page, so callers have to check before using it.
    PullPage* page() const { return app->window().findChild<PullPage*>(); }

    // Declared before the server because the server is built on one of its connections; in the
    // reverse order of destruction it also outlives the server.
    PrivateSessionBus bus;
    TestNotificationServer server;
    QByteArray outerBus;
    bool userInApp = false;
};

TEST_F(DesktopNotificationsAppTest, ANewThreadIsPostedAndItsClickOpensItsPageInTheMainWindow)
{
    EXPECT_TRUE(app->model().notifier().available());
    // Thread 41 was not there when the application started, so it counts as new. Its reason
    // "mention" is what becomes the summary "Mentioned you".
    fetch({threadJson(QStringLiteral("41"), QStringLiteral("mention"), QStringLiteral("mona/lib"), 2)});
    ASSERT_TRUE(waitUntil([&] { return server.received().size() == 1; }));
    const TestNotificationServer::Received& banner = server.received()[0];
    EXPECT_EQ(banner.summary, QStringLiteral("Mentioned you"));
    EXPECT_EQ(banner.body, QStringLiteral("mona/lib #2\nItem 2"));

    // With the window hidden, the visibility check further down proves that the click brought it
    // back.
    window().hide();
    server.click(banner.id);
    // The page appears some time after the click, so this waits for a page that exists and shows
    // both the right repository and the right number.
    ASSERT_TRUE(waitUntil([&] {
        PullPage* shown = page();
        return shown && shown->detail().data().item().repo == QStringLiteral("mona/lib")
            && shown->detail().data().item().number == 2;
    }));
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(navigation().section(), AppSection::inbox);
    // Opening it marked the thread read.
    EXPECT_TRUE(
        waitUntil([&] { return !apiStandIn().requestsTo(QStringLiteral("/notifications/threads/41")).isEmpty(); }));
}

// A thread that arrives while the user is in the application is not merely put off. Thread 51 is
// fetched again once the user is away and must still stay silent, so just the new thread 52 gets a
// banner.
TEST_F(DesktopNotificationsAppTest, NothingIsPostedWhileTheUserIsInTheApplication)
{
    userInApp = true;
    fetch({threadJson(QStringLiteral("51"), QStringLiteral("review_requested"), QStringLiteral("mona/app"), 2)});
    userInApp = false;
    fetch({threadJson(QStringLiteral("51"), QStringLiteral("review_requested"), QStringLiteral("mona/app"), 2),
        threadJson(QStringLiteral("52"), QStringLiteral("assign"), QStringLiteral("mona/app"), 2)});
    ASSERT_TRUE(waitUntil([&] { return !server.received().isEmpty(); }));
    // Handles what is already waiting in the event queue, so a second banner delivered with the
    // first is counted before the size is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(server.received().size(), 1);
    // The summary belongs to the reason "assign", which shows that the one banner is thread 52's
    // and not 51's.
    EXPECT_EQ(server.received()[0].summary, QStringLiteral("Assigned to you"));
}

TEST_F(DesktopNotificationsAppTest, TheSettingsOfferTheSwitchWhileAServiceIsThere)
{
    activate();
    // The shortcut for the settings is pressed only once the main view exists, and the key 3 only
    // once the settings screen does. A key sent earlier would have nothing to act on.
    ASSERT_TRUE(waitUntil([&] { return window().findChild<MainView*>() != nullptr; }));
    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return window().findChild<SettingsScreen*>() != nullptr; }));
    press(Qt::Key_3);
    // A copy in an optional tells a missing row apart from a wrong one: the test stops at
    // has_value if "banners" is not listed.
    std::optional<SettingItem> banners;
    for (const SettingItem& item : window().findChild<SettingsScreen*>()->list().items()) {
        if (item.id == QStringLiteral("banners"))
            banners = item;
    }
    ASSERT_TRUE(banners.has_value());
    EXPECT_EQ(banners->control.kind, SettingItem::Control::Kind::toggle);
    EXPECT_EQ(banners->detail, QStringLiteral("A banner when something new needs you."));
}

} // namespace desktop_notifications_app_ui_test
} // namespace
