/*
 * Feeds whole lists to the model's Notifications object and checks that the unread count follows
 * the current list, with the change signal sent when the number differs rather than when the list
 * does.
 */
#include "root/app_model.h"
#include "support/manual_clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace notifications_test {

TEST(NotificationsTest, TheUnreadCountFollowsTheList)
{
    ManualClock clock;
    AppModel model(AppModel::Setup{.clock = &clock, .showcase = QStringList{}});
    Notifications& notifications = model.notifications();
    QSignalSpy changed(&notifications, &Notifications::unreadCountChanged);
    GHNotification read;
    read.id = QStringLiteral("r");
    GHNotification unread;
    unread.id = QStringLiteral("u");
    unread.unread = true;
    // The same id twice counts twice: the count is of entries, here 2, not of distinct ids.
    notifications.setNotifications({unread, read, unread});
    EXPECT_EQ(notifications.unreadCount(), 2);
    notifications.setNotifications({read, unread, unread});
    EXPECT_EQ(changed.count(), 1) << "the same count tells nobody";
    notifications.setNotifications({});
    EXPECT_EQ(notifications.unreadCount(), 0);
    EXPECT_EQ(changed.count(), 2);
}

} // namespace notifications_test
} // namespace
