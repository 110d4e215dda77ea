/*
 * Checks how items leave the waiting inbox and come back. Hiding puts an entry under a key such as
 * octo/app#2, with an end time for a snooze and none for done; visibleWaiting() leaves such items
 * out until there is news, the snooze ends, or an undo or unhide takes the entry away. Entries
 * that no longer hide anything stay until the next change prunes them. Marks and sender overrides
 * are also stored, so several tests compare the model with what is loaded from storage.
 */
#include "support/fixed_zone.h"
#include "core/date_labels.h"
#include "root/app_model.h"
#include "support/fresh_stored_state.h"
#include "platform/defaults.h"
#include "support/manual_clock.h"
#include "support/records.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace inbox_hiding_test {

// A model in Berlin's zone on Friday 6 March 2026, 12:00, with a waiting
// inbox of three items by people and one by a bot.
class InboxHidingTest : public FixedZone {
protected:
    InboxHidingTest()
    {
        // Advancing by the difference makes the start time of the clock irrelevant. The date is
        // built as local time, so noon depends on the zone the base class fixes.
        clock.advance(clock.now().msecsTo(QDateTime(QDate(2026, 3, 6), QTime(12, 0))));
        // Given out of order on purpose. People come first by newest update, which makes it 2, 1,
        // 3, and then the bot.
        inbox.setAllWaiting({waiting(1, "10:00"), waiting(2, "11:00"), waiting(3, "09:00"), bot(4)});
    }

    // The time is hours and minutes in UTC: "10:00" becomes 2026-03-06T10:00:00Z.
    static InboxItem waiting(qint64 number, const char* time, InboxReason reason = InboxReason::reviewRequested)
    {
        Conversation c = Records::pull(QStringLiteral("octo/app"), number);
        c.author = QStringLiteral("mona");
        c.updated = QStringLiteral("2026-03-06T%1:00Z").arg(QString::fromLatin1(time));
        return InboxItem{c, reason};
    }

    // Its 11:30 is the newest time of the four, so its place at the end can only come from the
    // author being a bot.
    static InboxItem bot(qint64 number)
    {
        InboxItem item = waiting(number, "11:30");
        item.item.author = QStringLiteral("ci[bot]");
        return item;
    }

    // Looks the item up anew on each call, so after setAllWaiting() it gives the changed record.
    // An unknown number throws, which fails the test at once.
    const Conversation& item(qint64 number) const
    {
        for (const InboxItem& i : inbox.allWaiting()) {
            if (i.item.number == number)
                return i.item;
        }
        throw std::out_of_range("no such item");
    }

    // Keeps the order shown, so comparisons check the sorting along with what is hidden.
    QList<qint64> visible() const
    {
        QList<qint64> numbers;
        for (const InboxItem& i : inbox.visibleWaiting())
            numbers.append(i.item.number);
        return numbers;
    }

    // The first call fetches the undo of the current toast, the second runs it. It belongs right
    // after the hide it should take back.
    void undo() { model.overlays().toastUndo()(); }
    QString toast() { return model.overlays().toast().value_or(QString()); }

    // The order of these members matters: the stored state is made fresh and the clock exists
    // before the model is constructed, and the reference to the inbox needs the model.
    FreshStoredState fresh;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    Inbox& inbox = model.inbox();
};

TEST_F(InboxHidingTest, DoneHidesUntilTheItemShowsNews)
{
    EXPECT_EQ(visible(), QList<qint64>({2, 1, 3, 4}));
    // No date means done; a date means snoozed until then.
    inbox.hide(item(2), std::nullopt);
    EXPECT_EQ(toast(), "Done with #2: back when there's news");
    EXPECT_TRUE(inbox.isHidden(item(2)));
    EXPECT_EQ(visible(), QList<qint64>({1, 3, 4}));
    EXPECT_EQ(inbox.hiddenWaiting().size(), 1);
    EXPECT_TRUE(inbox.isDone(item(2)));

    // GitHub reports news: it shows again at once, and the next change
    // prunes the entry.
    QList<InboxItem> changed = inbox.allWaiting();
    // Index 1 is item 2 in the order the constructor gave. Its time moves from 11:00 to 11:45,
    // which is the news.
    changed[1].item.updated = QStringLiteral("2026-03-06T11:45:00Z");
    inbox.setAllWaiting(changed);
    EXPECT_EQ(visible(), QList<qint64>({2, 1, 3, 4}));
    EXPECT_TRUE(inbox.hidden().contains(QStringLiteral("octo/app#2")));
    // Item 1 has no entry of its own. The call serves as the next change, which prunes the
    // outdated entry of item 2, in storage too.
    inbox.unhide(item(1));
    EXPECT_TRUE(inbox.hidden().isEmpty());
    EXPECT_EQ(loadHiddenItems(), HiddenItems{});
}

TEST_F(InboxHidingTest, SnoozeEndsAtNineTomorrowAndUndoPutsBackWhatStoodBefore)
{
    const QDateTime tomorrowNine(QDate(2026, 3, 7), QTime(9, 0));
    // Friday at noon gives Saturday 7 March, 09:00.
    inbox.hide(item(1), snoozeDate(clock.now()));
    EXPECT_EQ(toast(), "Snoozed #1 until tomorrow " + hourAndMinute(tomorrowNine));
    EXPECT_FALSE(toast().contains(QStringLiteral("00:00")));
    EXPECT_EQ(inbox.hidden().value(QStringLiteral("octo/app#1")).until, tomorrowNine);

    // Hidden again (done): undo gives back the snooze, not an empty state.
    inbox.hide(item(1), std::nullopt);
    undo();
    EXPECT_EQ(inbox.hidden().value(QStringLiteral("octo/app#1")).until, tomorrowNine);
    EXPECT_EQ(loadHiddenItems(), inbox.hidden()) << "the undo is stored too";

    // Undo of a hide without an entry before removes the key.
    inbox.hide(item(3), std::nullopt);
    undo();
    EXPECT_FALSE(inbox.hidden().contains(QStringLiteral("octo/app#3")));

    // The snooze ends: the item shows, and the entry stays until the next change.
    clock.advance(clock.now().msecsTo(tomorrowNine));
    // The clock stands exactly at the end time, so the end itself no longer counts as hidden.
    EXPECT_FALSE(inbox.isHidden(item(1)));
    EXPECT_TRUE(inbox.hidden().contains(QStringLiteral("octo/app#1")));
    inbox.unhide(item(3));
    EXPECT_TRUE(inbox.hidden().isEmpty());
}

TEST_F(InboxHidingTest, AnUndoAfterTheModelIsGoneDoesNothing)
{
    // Declared outside the block, so the function outlives the model it came from. Reaching the
    // end without a crash is the whole check.
    std::function<void()> undoLater;
    {
        ManualClock otherClock;
        AppModel other{AppModel::Setup{.clock = &otherClock, .showcase = QStringList{}}};
        other.inbox().hide(item(1), std::nullopt);
        undoLater = other.overlays().toastUndo();
    }
    undoLater();
    SUCCEED();
}

TEST_F(InboxHidingTest, AFailedEncodeKeepsTheStoredMarks)
{
    inbox.hide(item(1), std::nullopt);
    const HiddenItems stored = loadHiddenItems();
    ASSERT_EQ(stored.size(), 1);
    HiddenItems broken = inbox.hidden();
    // An entry with an invalid date, next to the good one for #1. After the attempt to store both,
    // only the mark stored before is read back.
    broken.insert(QStringLiteral("octo/app#9"), HiddenItem{QDateTime(), QStringLiteral("x")});
    storeHiddenItems(broken);
    EXPECT_EQ(loadHiddenItems(), stored);
}

TEST_F(InboxHidingTest, HidingTheSelectedRowSelectsItsNeighbour)
{
    // Visible order: 2, 1, 3, 4 (the bot last).
    inbox.setEverywhereSelection(QStringLiteral("octo/app#1"));
    inbox.hideSelectedWaiting(std::nullopt);
    EXPECT_EQ(inbox.everywhereSelection(), QStringLiteral("octo/app#3"));
    // The last person's row: the next item of the whole list is the bot's.
    inbox.hideSelectedWaiting(snoozeDate(clock.now()));
    EXPECT_EQ(inbox.everywhereSelection(), QStringLiteral("octo/app#4"));
    // The last row: the one before it.
    inbox.hideSelectedWaiting(std::nullopt);
    EXPECT_EQ(inbox.everywhereSelection(), QStringLiteral("octo/app#2"));
    // The only row: no selection.
    inbox.hideSelectedWaiting(std::nullopt);
    EXPECT_EQ(inbox.everywhereSelection(), std::nullopt);
    EXPECT_TRUE(visible().isEmpty());
    // Nothing selected: nothing happens.
    inbox.hideSelectedWaiting(std::nullopt);
    // Four hides made four entries; the last call, without a selection, added none.
    EXPECT_EQ(inbox.hidden().size(), 4);

    // The hidden section of the tab `all`: done and snoozed apart.
    const QList<Conversation> hidden = inbox.hiddenItems(ListTab::all, {});
    EXPECT_EQ(hidden.size(), 4);
    // Of the four, #3 was snoozed, which leaves three done.
    EXPECT_EQ(
        std::count_if(hidden.cbegin(), hidden.cend(), [this](const Conversation& c) { return inbox.isDone(c); }), 3);
    EXPECT_TRUE(inbox.hiddenItems(ListTab::pulls, {}).isEmpty());
}

TEST_F(InboxHidingTest, HiddenThreadsAreTheShownRepositorysOpenItemsThatWouldWait)
{
    model.session().setMe(Records::user(QStringLiteral("me")));
    Conversation mine = Records::pull(QStringLiteral("octo/app"), 10);
    mine.author = QStringLiteral("me");
    Conversation missions = mine;
    // Differs from `mine` in its number alone, so the set {11} passed below is the only thing that
    // can tell the two apart.
    missions.number = 11;
    Conversation theirs = Records::issue(QStringLiteral("octo/app"), 12);
    Conversation closed = theirs;
    closed.number = 13;
    closed.state = QStringLiteral("closed");
    model.repositories().setConversations({mine, missions, theirs, closed});
    // All four are hidden first, so what is missing from the result was left out by the rule for
    // waiting.
    for (const Conversation& c : model.repositories().conversations())
        inbox.hide(c, std::nullopt);

    QList<qint64> numbers;
    for (const Conversation& c : inbox.hiddenItems(ListTab::waiting, {11}))
        numbers.append(c.number);
    // 10 drops out as the user's own, 11 is kept through the set, 12 is by someone else, and 13
    // drops out because it is closed.
    EXPECT_EQ(numbers, QList<qint64>({11, 12}));
}

TEST_F(InboxHidingTest, MovingSendersKeepsOnlyRealOverrides)
{
    EXPECT_TRUE(inbox.isBot(QStringLiteral("dependabot[bot]")));
    // The suffix is matched with its case: "[Bot]" doesn't make a bot.
    EXPECT_FALSE(inbox.isBot(QStringLiteral("Dependabot[Bot]")));

    // The name alone says bot, so "waits with people" is a real override. It is kept under the
    // lower-case login.
    inbox.moveSender(QStringLiteral("Dependabot[bot]"), false);
    EXPECT_EQ(toast(), "Dependabot[bot] now waits with people");
    EXPECT_EQ(inbox.senders(), (Senders{{QStringLiteral("dependabot[bot]"), false}}));
    EXPECT_EQ(loadSenders(), inbox.senders());
    // This agrees with what the name says anyway, so the entry is removed instead of stored as
    // true.
    inbox.moveSender(QStringLiteral("Dependabot[bot]"), true);
    EXPECT_TRUE(inbox.senders().isEmpty());

    inbox.moveSender(QStringLiteral("Mona"), true);
    EXPECT_EQ(toast(), "Mona now waits with bots");
    // With no people left, time alone decides: 11:30, 11:00, 10:00, 09:00.
    EXPECT_EQ(visible(), QList<qint64>({4, 2, 1, 3})) << "all four wait with bots now";
    // Another spelling of the same login still finds the override and clears it.
    inbox.moveSender(QStringLiteral("mona"), false);
    EXPECT_TRUE(inbox.senders().isEmpty());
    EXPECT_EQ(Defaults::shared().object(QStringLiteral("inbox.senders")), QJsonObject{});

    QList<Conversation> all;
    for (const InboxItem& i : inbox.allWaiting())
        all.append(i.item);
    EXPECT_EQ(inbox.countFromPeople(all), 3);
}

TEST_F(InboxHidingTest, EachKeyPressIsANewCommand)
{
    int changes = 0;
    QObject::connect(&inbox, &Inbox::inboxCommandChanged, [&changes] { ++changes; });
    inbox.publishInboxCommand(InboxKey::next);
    // Copied, because the next key press replaces the command.
    const InboxCommand first = *inbox.inboxCommand();
    inbox.publishInboxCommand(InboxKey::next);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(inbox.inboxCommand()->key, InboxKey::next);
    // The key is the same both times; only the id tells a repeated press from the one before.
    EXPECT_NE(inbox.inboxCommand()->id, first.id);
}

} // namespace inbox_hiding_test
} // namespace
