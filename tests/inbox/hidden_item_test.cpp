/*
 * Checks how inbox items are hidden: whether an entry still hides its item, which entries pruning
 * keeps, how they are stored, when snoozes end and what the toasts say. An entry holds an optional
 * end time, none meaning done, and the updated stamp the item had when it was hidden; another
 * stamp on the item means news and ends the hiding. Entries are keyed by repository and number, as
 * in octo/tools#7. The current time is passed in, so the results don't hang on the day of the run.
 */
#include "inbox/hidden_item.h"

#include "platform/defaults.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {
// Its own names, apart from the files compiled with it.
namespace hidden_item_test {

const QDateTime now(QDate(2026, 3, 6), QTime(15, 0)); // a Friday, local time

Conversation item(const QString& repo, qint64 number, const QString& updated)
{
    Conversation c = Records::issue(repo, number);
    c.updated = updated;
    return c;
}

const Conversation seven = item("octo/tools", 7, "2026-03-05T10:00:00Z");

TEST(HiddenItemTest, HidesOnlyWhileTheStampIsTheSameAndTheSnoozeRuns)
{
    struct Case {
        const char* name;
        HiddenItem entry;
        bool hides;
    };
    // The end time itself no longer hides: a snooze until now is over, one until a second later
    // still runs. A changed stamp wins over a snooze that has a day left.
    const Case cases[] = {
        {"done, same stamp", {std::nullopt, seven.updated}, true},
        {"done, item showed news", {std::nullopt, "2026-03-06T11:00:00Z"}, false},
        {"snoozed, ends later", {now.addSecs(1), seven.updated}, true},
        {"snoozed, ends now", {now, seven.updated}, false},
        {"snoozed, item showed news", {now.addDays(1), "2026-03-06T11:00:00Z"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.entry.hides(seven, now), c.hides);
        EXPECT_EQ(isHiddenNow(HiddenItems{{seven.key(), c.entry}}, seven, now), c.hides);
    }
    // Number and stamp are the same, but the repository is part of the key, so the entry isn't
    // found.
    Conversation sameNumberElsewhere = seven;
    sameNumberElsewhere.repo = "other/tools";
    EXPECT_FALSE(isHiddenNow(HiddenItems{{seven.key(), {std::nullopt, seven.updated}}}, sameNumberElsewhere, now));
}

TEST(HiddenItemTest, PruningDropsEndedSnoozesAndItemsWithNewsAndKeepsUnlistedOnes)
{
    const Conversation changed = item("octo/tools", 8, "2026-03-06T12:00:00Z");
    const Conversation unchanged = item("octo/tools", 9, "2026-03-01T00:00:00Z");
    // Against the lists, the first entry goes because its stamp is older than the item's, and the
    // second stays with a day to run and an equal stamp. Of the three that aren't listed, the done
    // one stays, and the snoozes that ended a second ago and right now go.
    const HiddenItems hidden{
        {changed.key(), {std::nullopt, "2026-03-01T00:00:00Z"}},
        {unchanged.key(), {now.addDays(1), unchanged.updated}},
        {"gone/repo#1", {std::nullopt, "2026-01-01T00:00:00Z"}},
        {"gone/repo#2", {now.addSecs(-1), "2026-01-01T00:00:00Z"}},
        {"gone/repo#3", {now, "2026-01-01T00:00:00Z"}},
    };
    const HiddenItems kept = pruneHiddenItems(hidden, {{unchanged, InboxReason::assigned}}, {changed, unchanged}, now);
    EXPECT_EQ(kept.keys(), (QStringList{"gone/repo#1", unchanged.key()}));

    // Without lists there is no stamp to compare, so the changed item's entry stays as well. Ended
    // snoozes still go, since that takes nothing but the time.
    const HiddenItems withoutLists = pruneHiddenItems(hidden, {}, {}, now);
    EXPECT_EQ(withoutLists.keys(), (QStringList{"gone/repo#1", changed.key(), unchanged.key()}));
}

TEST(HiddenItemTest, PruningTakesTheFirstStampOfAKeyWaitingItemsFirst)
{
    const Conversation waiting = item("octo/tools", 8, "2026-03-01T00:00:00Z");
    Conversation newer = waiting;
    newer.updated = "2026-03-06T12:00:00Z";
    const HiddenItems hidden{{waiting.key(), {std::nullopt, waiting.updated}}};
    // The same key is in both lists with different stamps. The waiting item's stamp equals the
    // entry's, so the entry stays; with the two swapped in the next line it differs, and the entry
    // goes.
    EXPECT_EQ(pruneHiddenItems(hidden, {{waiting, InboxReason::mentioned}}, {newer}, now), hidden);
    EXPECT_TRUE(pruneHiddenItems(hidden, {{newer, InboxReason::mentioned}}, {waiting}, now).isEmpty());
}

class StoredHiddenItems : public testing::Test {
protected:
    QTemporaryDir folder;
    Defaults defaults{folder.filePath("defaults.json")};
};

TEST_F(StoredHiddenItems, RoundTripKeepsDoneAndSnoozedEntries)
{
    const QDateTime until(QDate(2026, 3, 9), QTime(9, 0), QTimeZone::utc());
    const HiddenItems hidden{
        {"octo/tools#7", {std::nullopt, "2026-03-05T10:00:00Z"}},
        {"octo/tools#8", {until, "2026-03-05T11:00:00Z"}},
    };
    storeHiddenItems(hidden, defaults);

    const QJsonObject stored = defaults.object("inbox.hidden").value();
    // A done entry is stored without an until key, not with a null one.
    EXPECT_EQ(stored.value("octo/tools#7").toObject(), (QJsonObject{{"updated", "2026-03-05T10:00:00Z"}}));
    // The end is stored as seconds since the start of 2001 in UTC: 9198 days and 9 hours here,
    // which is 794739600.
    const double seconds = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).secsTo(until);
    EXPECT_EQ(stored.value("octo/tools#8").toObject().value("until"), QJsonValue(seconds));

    EXPECT_EQ(loadHiddenItems(defaults), hidden);
    // A second Defaults on the same file shows that the entries reached the disk and not just the
    // first object's memory.
    Defaults reopened(defaults.filePath());
    EXPECT_EQ(loadHiddenItems(reopened), hidden);
}

TEST_F(StoredHiddenItems, AMissingOrUnreadableValueReadsAsEmpty)
{
    EXPECT_TRUE(loadHiddenItems(defaults).isEmpty());
    // Three ways to be unreadable: no object at all, an entry without its stamp, and an end time
    // that is text where a number belongs.
    for (const QJsonValue& bad : {QJsonValue("text"), QJsonValue(QJsonObject{{"a#1", QJsonObject{}}}),
             QJsonValue(QJsonObject{{"a#1", QJsonObject{{"updated", "u"}, {"until", "tomorrow"}}}})}) {
        defaults.set("inbox.hidden", bad);
        EXPECT_TRUE(loadHiddenItems(defaults).isEmpty());
    }
}

TEST(SnoozeDateTest, TomorrowIsNineOClockOfTheNextDay)
{
    // The day counts, not the hours left: at 0:30 and at 8:00 nine o'clock is still ahead on the
    // same day, yet the snooze goes to the next one.
    const QDate friday(2026, 3, 6);
    EXPECT_EQ(snoozeDate(QDateTime(friday, QTime(23, 59))), QDateTime(friday.addDays(1), QTime(9, 0)));
    EXPECT_EQ(snoozeDate(QDateTime(friday, QTime(0, 30))), QDateTime(friday.addDays(1), QTime(9, 0)));
    EXPECT_EQ(snoozeDate(QDateTime(friday, QTime(8, 0))), QDateTime(friday.addDays(1), QTime(9, 0)));
}

TEST(SnoozeDateTest, NextWeekIsNineOClockOfTheFirstMondayAfterToday)
{
    const QDate monday(2026, 3, 9);
    const QDateTime mondayNine(monday, QTime(9, 0));
    const QDateTime nextMondayNine(monday.addDays(7), QTime(9, 0));
    // On a Monday before nine, next week is still the following Monday.
    EXPECT_EQ(snoozeWeekDate(QDateTime(monday, QTime(8, 0))), nextMondayNine);
    EXPECT_EQ(snoozeWeekDate(mondayNine), nextMondayNine);
    EXPECT_EQ(snoozeWeekDate(QDateTime(monday, QTime(9, 0, 1))), nextMondayNine);
    // Friday the 6th and Sunday the 8th both lead to Monday the 9th, even when that is just over
    // nine hours away.
    EXPECT_EQ(snoozeWeekDate(QDateTime(monday.addDays(-3), QTime(15, 0))), mondayNine);
    EXPECT_EQ(snoozeWeekDate(QDateTime(monday.addDays(-1), QTime(23, 59))), mondayNine);
}

class SnoozeTexts : public testing::Test {
protected:
    // The toasts hold a time and a weekday in the default locale's form, so that locale is fixed
    // for these tests and put back to the system's afterwards.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(SnoozeTexts, ToastsNameTheNumberAndWhenTheItemComesBack)
{
    const QString nine = QLocale().toString(QTime(9, 0), QLocale::ShortFormat);
    // Stops here if the locale data writes the time another way, as the toast texts below are
    // spelled out with this form.
    ASSERT_EQ(nine, "9:00 AM");
    EXPECT_EQ(hideToastText(seven, std::nullopt, now), "Done with #7: back when there's news");
    EXPECT_EQ(hideToastText(seven, snoozeDate(now), now), "Snoozed #7 until tomorrow 9:00 AM");
    // From Friday the snooze ends three days later, so the weekday is named; the next day is
    // called tomorrow instead.
    EXPECT_EQ(hideToastText(seven, snoozeWeekDate(now), now), "Snoozed #7 until Mon 9:00 AM");
    EXPECT_EQ(snoozeDayText(snoozeDate(now), now), "tomorrow");
    EXPECT_EQ(snoozeDayText(snoozeWeekDate(now), now), "Mon");
}

} // namespace hidden_item_test
} // namespace
