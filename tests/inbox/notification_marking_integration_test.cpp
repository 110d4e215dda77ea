#include "support/notification_fixture.h"

#include <QJsonDocument>

namespace {
// Its own names, apart from the files compiled with it.
namespace notification_marking_integration_test {

TEST_F(NotificationTest, MarkingReadChangesTheListAtOnceAndSendsOnePatch)
{
    signIn();
    const GHNotification one = pullNotification(QStringLiteral("11"), 1);
    const GHNotification two = pullNotification(QStringLiteral("12"), 2);
    model.notifications().setNotifications({one, two});

    model.notifications().markRead(one);
    EXPECT_FALSE(model.notifications().notifications().at(0).unread);
    EXPECT_TRUE(model.notifications().notifications().at(1).unread);
    EXPECT_EQ(model.notifications().unreadCount(), 1);

    // A failed request leaves the entry read; nothing reports it.
    model.notifications().markRead(two);
    EXPECT_EQ(model.notifications().unreadCount(), 0);
    ASSERT_TRUE(requestsArrive(2));
    QStringList lines = requestLines();
    // The two requests may arrive in either order.
    lines.sort();
    EXPECT_EQ(lines, QStringList({"PATCH /notifications/threads/11", "PATCH /notifications/threads/12"}));
    EXPECT_TRUE(apiStandIn().requestsTo(QStringLiteral("/notifications/threads/11")).first().body.isEmpty());
    EXPECT_FALSE(model.overlays().toast());
    EXPECT_EQ(model.notifications().unreadCount(), 0);
}

TEST_F(NotificationTest, ReadNotificationsAndASignedOutModelSendNothing)
{
    const GHNotification unread = pullNotification(QStringLiteral("11"), 1);
    model.notifications().setNotifications({unread});
    model.notifications().markRead(unread); // no client
    // Without a client GitHub can't be told, so the entry stays unread here too.
    EXPECT_TRUE(model.notifications().notifications().first().unread);
    model.notifications().markAllRead();
    EXPECT_TRUE(model.notifications().notifications().first().unread);

    signIn();
    GHNotification read = unread;
    read.unread = false;
    model.notifications().markRead(read);
    EXPECT_TRUE(onlyRequests(0));
}

TEST_F(NotificationTest, AnEntryThatChangedMeanwhileShowsReadAsGitHubIsTold)
{
    signIn();
    const GHNotification shown = pullNotification(QStringLiteral("11"), 1);
    GHNotification reloaded = shown;
    reloaded.updatedAt = QStringLiteral("2026-01-02T10:00:00Z");
    const GHNotification other = pullNotification(QStringLiteral("12"), 2);
    model.notifications().setNotifications({reloaded, other});
    // Marks the older copy, as a click on an outdated row would. It no longer equals the entry in
    // the list, so the match has to be by id.
    model.notifications().markRead(shown);
    // The expected entry keeps the newer updatedAt: only `unread` changes, and the older copy
    // doesn't replace the reloaded one.
    GHNotification read = reloaded;
    read.unread = false;
    EXPECT_EQ(model.notifications().notifications(), (QList<GHNotification>{read, other}));
    EXPECT_EQ(model.notifications().unreadCount(), 1);
    ASSERT_TRUE(requestsArrive(1));
    EXPECT_EQ(requestLines(), QStringList({"PATCH /notifications/threads/11"}));
}

TEST_F(NotificationTest, AnIdThatIsNoPathSegmentIsNeverSent)
{
    signIn();
    // The id becomes the last segment of /notifications/threads/. With "../../user" the path would
    // resolve to /user, and "1/2" would add a segment.
    QList<GHNotification> odd;
    for (const char* id : {"..", "../../user", "1/2", ".", "", "a\\b"})
        odd.append(pullNotification(QString::fromLatin1(id), 1));
    model.notifications().setNotifications(odd);
    for (const GHNotification& n : odd)
        model.notifications().markRead(n);
    // All are still read in the list; only the request is left out.
    EXPECT_EQ(model.notifications().unreadCount(), 0);
    EXPECT_TRUE(onlyRequests(0));
}

TEST_F(NotificationTest, MarkingAllReadSendsOnePutOnlyWhenSomethingIsUnread)
{
    signIn();
    GHNotification read = pullNotification(QStringLiteral("11"), 1);
    read.unread = false;
    model.notifications().setNotifications({read});
    model.notifications().markAllRead();
    EXPECT_TRUE(onlyRequests(0));

    // The read entry stands in the middle, so the loop below also shows that marking keeps the
    // order and drops nothing.
    const QList<GHNotification> list{
        pullNotification(QStringLiteral("12"), 2), read, pullNotification(QStringLiteral("13"), 3)};
    model.notifications().setNotifications(list);
    model.notifications().markAllRead();
    ASSERT_EQ(model.notifications().notifications().size(), 3);
    for (qsizetype i = 0; i < list.size(); ++i) {
        EXPECT_FALSE(model.notifications().notifications().at(i).unread);
        EXPECT_EQ(model.notifications().notifications().at(i).id, list.at(i).id);
    }
    ASSERT_TRUE(requestsArrive(1));
    // The line before waits for the first request, this one rules out a second.
    EXPECT_TRUE(onlyRequests(1));
    EXPECT_EQ(requestLines(), QStringList({"PUT /notifications"}));
    EXPECT_EQ(QJsonDocument::fromJson(apiStandIn().requestsTo(QStringLiteral("/notifications")).first().body).object(),
        (QJsonObject{{QStringLiteral("read"), true}}));
}

} // namespace notification_marking_integration_test
} // namespace
