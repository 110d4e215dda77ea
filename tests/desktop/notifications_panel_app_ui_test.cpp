// The notifications panel as a person reaches it: the top bar's bell in the
// running application against the GitHub stand-in.

#include "support/app_shell_fixture.h"

#include "app/main_view.h"
#include "pulls/page/conversation_data.h"
#include "support/ui_snapshot.h"
#include "ui/desktop/notifications_panel.h"
#include "ui/kit/plain_button.h"
#include "ui/page/pull_page.h"

namespace {
namespace notifications_panel_app_ui_test {

// Builds on the shared notification record and replaces its subject and repository, so that both
// name the same place. For "mona/lib" and 2, the title is "Item 2", the subject's URL ends in
// mona/lib/issues/2 and the short name is "lib".
QJsonObject threadJson(const QString& id, bool unread, const QString& repo, qint64 number)
{
    QJsonObject thread = Records::notificationJson(id, unread, QStringLiteral("2026-01-09T10:00:00Z"));
    thread.insert(QStringLiteral("subject"),
        QJsonObject{{QStringLiteral("title"), QStringLiteral("Item %1").arg(number)},
            {QStringLiteral("url"), QStringLiteral("https://api.github.com/repos/%1/issues/%2").arg(repo).arg(number)},
            {QStringLiteral("type"), QStringLiteral("Issue")}});
    thread.insert(QStringLiteral("repository"),
        QJsonObject{{QStringLiteral("full_name"), repo}, {QStringLiteral("name"), repo.section(u'/', 1)},
            {QStringLiteral("html_url"), QStringLiteral("https://github.com/") + repo}});
    return thread;
}

class NotificationsPanelAppTest : public AppShellTest {
protected:
    void SetUp() override
    {
        // The route has to be in place before the application starts, so that its fetch of the
        // notifications gets these two threads.
        apiStandIn().route("GET", QStringLiteral("/notifications"),
            StandIn::json(200,
                QJsonArray{threadJson(QStringLiteral("41"), true, QStringLiteral("mona/lib"), 2),
                    threadJson(QStringLiteral("42"), false, QStringLiteral("mona/app"), 2)}));
        makeApp();
        window().resize(1320, 810);
        activate();
        startAndWaitFor(Kind::ready);
        ASSERT_TRUE(waitUntil([&] { return window().findChild<MainView*>() != nullptr; }));
        // Just thread 41 is unread, so a count of 1 means the answer has arrived and the panel
        // will have rows to show.
        ASSERT_TRUE(waitUntil([&] { return app->model().notifications().unreadCount() == 1; }));
    }

    // Looks the panel up afresh on each call and gives null while there is none, so callers test
    // the pointer before using it.
    NotificationsPanel* panel() const { return app->window().findChild<NotificationsPanel*>(); }
};

TEST_F(NotificationsPanelAppTest, TheBellOpensThePanelAndARowClosesItAndOpensTheThread)
{
    clickOn(window().findChild<QWidget*>(QStringLiteral("bell")));
    ASSERT_TRUE(waitUntil([&] { return panel() && panel()->isVisible(); }));
    auto* row = panel()->findChild<PlainButton*>(QStringLiteral("thread.41"));
    ASSERT_NE(row, nullptr);
    // Under the unread filter the read thread waits behind "all".
    EXPECT_EQ(panel()->findChild<PlainButton*>(QStringLiteral("thread.42")), nullptr);

    clickOn(row);
    EXPECT_EQ(overlays().dropdown(), nullptr);
    // The page may appear some time after the click, so it is searched for on each poll. Both
    // threads have number 2; the repository is what tells that 41 was opened and not 42.
    ASSERT_TRUE(waitUntil([&] {
        PullPage* page = window().findChild<PullPage*>();
        return page && page->detail().data().item().repo == QStringLiteral("mona/lib");
    }));
    // Opening the thread also marks it as read, which takes the count from 1 to 0.
    EXPECT_TRUE(waitUntil([&] { return app->model().notifications().unreadCount() == 0; }));
}

} // namespace notifications_panel_app_ui_test
} // namespace
