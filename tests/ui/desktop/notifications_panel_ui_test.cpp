// The notifications panel over the model's list: what it lists and how it
// reads, marking read, with PNG snapshots (ui-snapshots/desktop/).

#include "ui/desktop/notifications_panel.h"

#include "inbox/notifications.h"
#include "support/ui_snapshot.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/plain_button.h"
#include "support/shell_fixture.h"

#include <QAccessible>
#include <QScrollArea>

namespace {
namespace notifications_panel_ui_test {

// Builds a thread as GitHub would report it. Without a number the subject has no address, and its
// row shows no "#" piece. The address has the same form for each type, so the kind of thread is
// carried by the type alone.
GHNotification thread(const QString& id, bool unread, const QString& reason, const QString& type, const QString& title,
    std::optional<qint64> number, int hoursAgo, const QDateTime& now)
{
    GHNotification made;
    made.id = id;
    made.unread = unread;
    made.reason = reason;
    // Counted back from the given time: 3 hours is 10800 seconds earlier, which a row reads as
    // "3h". The text is in UTC, as the API's times are.
    made.updatedAt = now.addSecs(-hoursAgo * 3600).toUTC().toString(Qt::ISODate);
    made.subject.title = title;
    made.subject.type = type;
    if (number)
        made.subject.url = QStringLiteral("https://api.github.com/repos/octo/lantern/issues/%1").arg(*number);
    made.repository = {
        QStringLiteral("octo/lantern"), QStringLiteral("lantern"), QStringLiteral("https://github.com/octo/lantern")};
    return made;
}

class NotificationsPanelTest : public ShellFixture {
protected:
    NotificationsPanel* show(const QList<GHNotification>& threads)
    {
        // The model has its threads before the panel is built, so the panel's first drawing
        // already shows them.
        model.notifications().setNotifications(threads);
        auto* panel = new NotificationsPanel(model.notifications(), model.opener(), model.overlays(), clock);
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        // Aligned to the top left with a stretch below, so the panel keeps its own size. Without
        // this the layout could stretch it, and the checks of its width and list height would
        // measure the window.
        column->addWidget(panel, 0, Qt::AlignLeft | Qt::AlignTop);
        column->addStretch(1);
        place(holder);
        return panel;
    }

    static QList<PlainButton*> rows(const QWidget* panel)
    {
        QList<PlainButton*> out;
        // A row is known by its object name, "thread." and the id. The buttons inside a row have
        // other names and are left out, as are rows that are hidden.
        for (PlainButton* button : panel->findChildren<PlainButton*>())
            if (button->objectName().startsWith(QStringLiteral("thread.")) && button->isVisibleTo(panel))
                out.append(button);
        return out;
    }

    static QStringList labels(const QWidget* part)
    {
        QStringList out;
        // Reads the text each label was given, not what fits on screen, so a long title doesn't
        // change the result.
        for (const KitLabel* label : part->findChildren<KitLabel*>())
            out.append(label->givenText());
        return out;
    }

    // The panel's state after the change it heard has been drawn.
    static void settle()
    {
        settleChanges();
        QApplication::processEvents();
    }

    // The threads are dated by the same clock that the panel gets, so the ages come out exact.
    QDateTime now() const { return clock.now(); }
};

TEST_F(NotificationsPanelTest, WithoutThreadsItSaysAllCaughtUpAndOffersOnlyGitHub)
{
    NotificationsPanel* panel = show({});
    EXPECT_EQ(panel->width(), 420);
    const QWidget* header = panel->findChild<QWidget*>(QStringLiteral("header"));
    EXPECT_EQ(labels(header), QStringList({"Notifications", "all read"}));
    // With nothing unread there is nothing to filter, so the filter buttons aren't made at all.
    // The same holds for the button that marks all as read.
    EXPECT_EQ(panel->findChild<PlainButton*>(QStringLiteral("filter.unread")), nullptr);
    EXPECT_EQ(labels(panel->findChild<QWidget*>(QStringLiteral("empty"))),
        QStringList({"✓", "All caught up.", "Reviews, mentions and failed runs show up here."}));
    EXPECT_EQ(panel->findChild<PlainButton*>(QStringLiteral("markAllRead")), nullptr);
    EXPECT_NE(panel->findChild<PlainButton*>(QStringLiteral("onGitHub")), nullptr);
    saveSnapshot(*panel, QStringLiteral("desktop"), QStringLiteral("notifications-panel-empty"));
}

TEST_F(NotificationsPanelTest, UnreadThreadsShowFirstAndTheFilterShowsAllOfThem)
{
    // Three unread threads and two read ones, with differing types and reasons. Two have no
    // number, and one title is too long for a single short line.
    NotificationsPanel* panel = show({
        thread("1", true, "review_requested", "PullRequest", "Rework the sampling window", 44, 3, now()),
        thread("2", true, "ci_activity", "CheckSuite", "CI workflow run Failed for jobs-list-json branch", std::nullopt,
            4, now()),
        thread("3", true, "member_feature_requested", "Issue",
            "Dashboard shows gaps after the clock change, "
            "and the export misses the last minute of every hour when the window rolls over",
            39, 20, now()),
        thread("4", false, "author", "PullRequest", "Flush the batch exporter on shutdown", 41, 26, now()),
        thread("5", false, "subscribed", "Release", "v0.9.0", std::nullopt, 50, now()),
    });
    EXPECT_EQ(labels(panel->findChild<QWidget*>(QStringLiteral("header"))), QStringList({"Notifications", "3 unread"}));
    // The panel opens on the unread filter, so the two read threads are left out.
    ASSERT_EQ(rows(panel).size(), 3);
    const QStringList first = labels(rows(panel)[0]);
    // The pieces are the icon, the repository's short name, the number, and then the reason with
    // the age. "review_requested" has become "review requested".
    EXPECT_EQ(first, QStringList({"◆", "lantern", " #44", " · review requested · 3h"}));
    // No number, no " #" piece; an unknown reason reads with spaces.
    EXPECT_EQ(labels(rows(panel)[1]), QStringList({"✕", "lantern", " · ci run · 4h"}));
    EXPECT_EQ(labels(rows(panel)[2]).last(), QStringLiteral(" · member feature requested · 20h"));
    saveSnapshot(*panel, QStringLiteral("desktop"), QStringLiteral("notifications-panel-unread"));

    // A screen reader hears each filter by its word, and which one is on.
    for (const auto& [name, on] : {std::pair{"unread", true}, std::pair{"all", false}}) {
        // Asks Qt's accessibility layer, as a screen reader would, rather than the widget's own
        // properties. "unread" is selected because nothing has been clicked yet.
        QAccessibleInterface* filter = QAccessible::queryAccessibleInterface(
            panel->findChild<PlainButton*>(QStringLiteral("filter.") + QString::fromLatin1(name)));
        EXPECT_EQ(filter->text(QAccessible::Name), QString::fromLatin1(name));
        EXPECT_EQ(filter->state().selected, on) << name;
    }
    click(panel->findChild<PlainButton*>(QStringLiteral("filter.all")));
    settle();
    EXPECT_TRUE(panel->showsAll());
    // All five are listed now, with the three unread ones still first, so index 3 is the first
    // read thread.
    ASSERT_EQ(rows(panel).size(), 5);
    // Read threads carry no read mark.
    EXPECT_EQ(rows(panel)[3]->findChild<PlainButton*>(QStringLiteral("markRead")), nullptr);
    saveSnapshot(*panel, QStringLiteral("desktop"), QStringLiteral("notifications-panel"));
}

TEST_F(NotificationsPanelTest, ReadThreadsAreListedWhenNothingIsUnreadWithoutFilters)
{
    // Threads exist but none is unread. The panel then lists them all instead of an empty unread
    // list or the "caught up" message.
    NotificationsPanel* panel = show({
        thread("1", false, "author", "PullRequest", "One", 1, 1, now()),
        thread("2", false, "comment", "Issue", "Two", 2, 2, now()),
        thread("3", false, "mention", "Issue", "Three", 3, 3, now()),
    });
    EXPECT_EQ(rows(panel).size(), 3);
    EXPECT_EQ(panel->findChild<PlainButton*>(QStringLiteral("filter.all")), nullptr);
    EXPECT_EQ(panel->findChild<PlainButton*>(QStringLiteral("markRead")), nullptr);
    EXPECT_EQ(panel->findChild<PlainButton*>(QStringLiteral("markAllRead")), nullptr);
}

TEST_F(NotificationsPanelTest, TwentyFiveUnreadThreadsCountAllAndListTwentyInAScrollingList)
{
    QList<GHNotification> many;
    // The ids start at 0 and the numbers at 1. Each thread is an hour older than the one before,
    // so the list begins with the newest.
    for (int i = 0; i < 25; ++i)
        many.append(
            thread(QString::number(i), true, "mention", "Issue", QStringLiteral("Thread %1").arg(i), i + 1, i, now()));
    NotificationsPanel* panel = show(many);
    EXPECT_EQ(
        labels(panel->findChild<QWidget*>(QStringLiteral("header"))), QStringList({"Notifications", "25 unread"}));
    // The list stops at 20 rows while the header still counts all 25, so the header's number can't
    // be taken from the rows.
    EXPECT_EQ(rows(panel).size(), 20);
    EXPECT_EQ(panel->findChild<QScrollArea*>(QStringLiteral("list"))->height(), 290);
}

TEST_F(NotificationsPanelTest, TheCheckOfAHoveredRowMarksItReadAndItLeavesTheUnreadList)
{
    // This is the one test here that marks threads as read, and the one that gives the session a
    // GitHub client. The others just list.
    model.session().setGh(GitHub(QStringLiteral("t")));
    NotificationsPanel* panel = show({
        thread("1", true, "mention", "Issue", "One", 1, 1, now()),
        thread("2", true, "comment", "Issue", "Two", 2, 2, now()),
    });
    PlainButton* row = rows(panel)[0];
    auto* check = row->findChild<PlainButton*>(QStringLiteral("markRead"));
    ASSERT_NE(check, nullptr);
    // The check is there from the start but hidden until the pointer is over its row, so the hover
    // has to come before the click.
    EXPECT_FALSE(check->isVisible());
    hover(row);
    ASSERT_TRUE(check->isVisible());
    click(check);
    settle();
    // The thread stays in the model's list with its unread flag cleared. It is the panel's filter
    // that drops it, leaving one row and a count of one.
    EXPECT_FALSE(model.notifications().notifications()[0].unread);
    ASSERT_EQ(rows(panel).size(), 1);
    EXPECT_EQ(rows(panel)[0]->objectName(), QStringLiteral("thread.2"));
    EXPECT_EQ(labels(panel->findChild<QWidget*>(QStringLiteral("header"))), QStringList({"Notifications", "1 unread"}));

    // Marking the last one read lists all threads, without filters.
    click(panel->findChild<PlainButton*>(QStringLiteral("markAllRead")));
    settle();
    // Nothing is unread any more, so both threads come back as read ones, and the header and
    // filters match those of a list that was read from the start.
    EXPECT_EQ(rows(panel).size(), 2);
    EXPECT_EQ(labels(panel->findChild<QWidget*>(QStringLiteral("header"))), QStringList({"Notifications", "all read"}));
    EXPECT_EQ(panel->findChild<PlainButton*>(QStringLiteral("filter.unread")), nullptr);
}

} // namespace notifications_panel_ui_test
} // namespace
