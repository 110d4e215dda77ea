/*
 * Checks how waiting inbox items are put into age groups and sorted. Test times are built as
 * Berlin wall-clock times, turned into UTC stamps and handed over together with an explicit "now",
 * so results don't depend on the real clock. The first tests pin the age bucket of a stamp and the
 * group name made from it. The later ones build inbox items and check the sorted list, then the
 * pairwise comparison behind such a sort. Both halves rely on the zone that the shared base
 * fixture sets up.
 */
#include "support/fixed_zone.h"
#include "inbox/waiting_order.h"
#include "support/records.h"

#include <QTimeZone>

namespace {
// Its own names, apart from the files compiled with it.
namespace waiting_order_test {

// Berlin: summer time starts on 29 March 2026 at 02:00 (clocks go to 03:00)
// and ends on 25 October 2026 at 03:00 (clocks go back to 02:00).
class AgeBucketTest : public FixedZone { };

QDateTime local(int month, int day, int hour, int minute = 0)
{
    // Without a zone argument Qt reads the date and time as local time, so the result depends on
    // the zone in force when this is called. Call it from inside a fixture, not from a global.
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

// Converting to UTC first is what makes the literal Z in the format true. An invalid QDateTime
// gives an empty string, which the sorting test uses as an unreadable stamp.
QString stamp(const QDateTime& at) { return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")); }

TEST_F(AgeBucketTest, GroupsByElapsedTimeAndCalendarDay)
{
    struct Case {
        const char* what;
        QDateTime now;
        QString stamp;
        // 0 is under an hour old or in the future, 1 the same calendar day, 2 the day before, 3
        // under 7 days, 4 under 30 days, 5 older or unreadable.
        int want;
    };
    const QDateTime noon = local(6, 10, 12);
    // The hour test comes before the calendar: at 00:10, 23:30 yesterday is 40 minutes old and
    // gives 0, while 22:30 is 100 minutes old and gives 2. Days are counted on the local calendar,
    // not in blocks of 24 hours: in autumn 48 hours 50 minutes back is still yesterday, yet 26
    // hours 55 minutes back can be the day before that. In spring, 01:59 to 03:10 is 11 real
    // minutes, so 0.
    const Case cases[] = {
        {"10 minutes ago", noon, stamp(noon.addSecs(-600)), 0},
        {"59 minutes 59 seconds ago", noon, stamp(noon.addSecs(-3599)), 0},
        {"30 minutes in the future", noon, stamp(noon.addSecs(1800)), 0},
        {"an hour ago", noon, stamp(noon.addSecs(-3600)), 1},
        {"10 hours ago the same day", noon, stamp(noon.addSecs(-10 * 3600)), 1},
        {"22:30 yesterday seen at 00:10", local(6, 10, 0, 10), stamp(local(6, 9, 22, 30)), 2},
        {"23:30 yesterday seen at 00:10", local(6, 10, 0, 10), stamp(local(6, 9, 23, 30)), 0},
        {"three calendar days ago", noon, stamp(local(6, 7, 12)), 3},
        {"6 days 23 hours ago", noon, stamp(noon.addSecs(-604799)), 3},
        {"7 days ago", noon, stamp(noon.addSecs(-604800)), 4},
        {"29 days ago", noon, stamp(noon.addDays(-29)), 4},
        {"30 days ago", noon, stamp(noon.addSecs(-2592000)), 5},
        {"fractional seconds", noon, QStringLiteral("2026-06-10T09:00:00.5Z"), 5},
        {"no zone", noon, QStringLiteral("2026-06-10T09:00:00"), 5},
        {"empty", noon, QString(), 5},
        {"an offset stamp read as its instant", noon, QStringLiteral("2026-06-10T11:30:00+01:00"), 0},
        // Across the spring change: 00:30 and 03:30 are one calendar day
        // although only two hours lie between them.
        {"spring day: 00:30 seen at 04:00", local(3, 29, 4), stamp(local(3, 29, 0, 30)), 1},
        {"spring day: 23:30 before, seen at 04:00", local(3, 29, 4), stamp(local(3, 28, 23, 30)), 2},
        {"spring day: 01:59 seen at 03:10", local(3, 29, 3, 10), stamp(local(3, 29, 1, 59)), 0},
        // Across the autumn change a calendar day lasts 25 hours.
        {"autumn day: 00:05 seen at 23:55, 24 hours 50 minutes later", local(10, 25, 23, 55),
            stamp(local(10, 25, 0, 5)), 1},
        {"autumn day: 23:00 the day before, seen at 23:55", local(10, 25, 23, 55), stamp(local(10, 24, 23)), 2},
        {"autumn: yesterday's first minutes, 48 hours 50 minutes back", local(10, 25, 23, 55),
            stamp(local(10, 24, 0, 5)), 2},
        {"autumn: the day before yesterday, 26 hours 55 minutes ago", local(10, 26, 0, 55), stamp(local(10, 24, 23)),
            3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ageBucket(c.stamp, c.now), c.want) << c.what << " (" << c.stamp.toStdString() << ")";
}

// The third argument folds bots into one group, and the last maps a login to whether it counts as
// a bot, overriding what the name suggests.
TEST_F(AgeBucketTest, GroupNamesFollowTheBucketsAndFoldBotsOnlyWhenAsked)
{
    const QDateTime noon = local(6, 10, 12);
    Conversation c = Records::issue(QStringLiteral("octo/app"), 1);
    c.updated = stamp(noon.addSecs(-600));
    EXPECT_EQ(inboxGroupName(c, noon, true, {}), "last hour");
    c.author = QStringLiteral("ci[bot]");
    EXPECT_EQ(inboxGroupName(c, noon, true, {}), "bots");
    EXPECT_EQ(inboxGroupName(c, noon, false, {}), "last hour");
    // Moved to the people, a bot is grouped by age.
    EXPECT_EQ(inboxGroupName(c, noon, true, {{QStringLiteral("ci[bot]"), false}}), "last hour");

    // Indexed by bucket number, so the order here must match the buckets. The 6 June stamp is 4
    // days 11 hours old and lands in bucket 3, the 20 May one in bucket 4.
    const char* names[] = {"last hour", "today", "yesterday", "this week", "this month", "earlier"};
    const QString stamps[] = {stamp(noon), stamp(local(6, 10, 1)), stamp(local(6, 9, 1)), stamp(local(6, 6, 1)),
        stamp(local(5, 20, 1)), QStringLiteral("unreadable")};
    // Back to a person: with folding on, a bot author would give "bots" for each stamp.
    c.author = QStringLiteral("mona");
    for (int bucket = 0; bucket < 6; ++bucket) {
        c.updated = stamps[bucket];
        EXPECT_EQ(inboxGroupName(c, noon, true, {}), names[bucket]);
    }
}

class WaitingOrderTest : public FixedZone {
protected:
    const QDateTime now = local(6, 10, 12);

    InboxItem item(const char* name, const char* author, const QDateTime& updated, InboxReason reason)
    {
        // Counting up gives each item its own number within the one repository, so no two items of
        // a test share an identity.
        Conversation c = Records::pull(QStringLiteral("octo/app"), ++m_number);
        c.title = QString::fromLatin1(name);
        c.author = QString::fromLatin1(author);
        c.updated = stamp(updated);
        return InboxItem{c, reason};
    }

    static QStringList titles(const QList<InboxItem>& items)
    {
        QStringList names;
        for (const InboxItem& i : items)
            names.append(i.item.title);
        return names;
    }

private:
    qint64 m_number = 0;
};

TEST_F(WaitingOrderTest, PeopleThenAgeThenReasonThenNewest)
{
    const QList<InboxItem> items{
        item("bot, five minutes", "dependabot[bot]", now.addSecs(-300), InboxReason::changesRequested),
        item("person, last month", "mona", now.addDays(-40), InboxReason::inYourRepo),
        item("person, today, mentioned", "hubot", local(6, 10, 8), InboxReason::mentioned),
        item("person, today, review, older", "hubot", local(6, 10, 7), InboxReason::reviewRequested),
        item("person, today, review, newer", "Dependabot[Bot]", local(6, 10, 9), InboxReason::reviewRequested),
        item("person, last hour", "mona", now.addSecs(-60), InboxReason::inYourRepo),
        item("bot, unreadable", "ci[bot]", QDateTime(), InboxReason::changesRequested),
    };
    // "Dependabot[Bot]" lands among the people, so the bot suffix is matched with its case. Reason
    // beats time within a bucket: the review request from 07:00 precedes the mention from 08:00.
    EXPECT_EQ(titles(sortedWaiting(items, now, {})),
        QStringList({"person, last hour", "person, today, review, newer", "person, today, review, older",
            "person, today, mentioned", "person, last month", "bot, five minutes", "bot, unreadable"}));

    // The user's choices move items between the two halves.
    const Senders senders{{QStringLiteral("dependabot[bot]"), false}, {QStringLiteral("mona"), true}};
    // With mona marked as a bot, two items share bucket 5 in the lower half. The unreadable one
    // leads because changesRequested ranks before inYourRepo.
    EXPECT_EQ(titles(sortedWaiting(items, now, senders)),
        QStringList({"bot, five minutes", "person, today, review, newer", "person, today, review, older",
            "person, today, mentioned", "person, last hour", "bot, unreadable", "person, last month"}));
}

TEST_F(WaitingOrderTest, TheComparisonIsAStrictOrder)
{
    const InboxItem a = item("a", "mona", local(6, 10, 9), InboxReason::assigned);
    // The copy differs only in its number, which the comparison doesn't look at. Two such items
    // must compare false both ways, because a sort given "less" in both directions has undefined
    // behaviour.
    InboxItem same = a;
    same.item.number = 99;
    EXPECT_FALSE(waitingOrder(a, same, now, {}));
    EXPECT_FALSE(waitingOrder(same, a, now, {}));
    const InboxItem b = item("b", "mona", local(6, 10, 9), InboxReason::checksFailed);
    EXPECT_TRUE(waitingOrder(b, a, now, {}));
    EXPECT_FALSE(waitingOrder(a, b, now, {}));
}

} // namespace waiting_order_test
} // namespace
