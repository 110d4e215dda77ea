/*
 * Checks how a ListInput is turned into the flat sequence of headers and rows that the
 * conversation list shows. Most tests start from waitingTab, change one or two fields, and compare
 * the entries after shape has reduced them to short strings. The helpers botsFolded and
 * footerCounts are checked on the same input, since folding, rows and footer have to agree. A last
 * test covers dependencyUpdates, which picks the open single-package updates out of a list.
 */
#include "ui/inbox/list_entries.h"

#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace list_entries_test {

using Kind = ConversationList::Entry::Kind;

// Noon UTC, the point from which the age groups are measured. The default update time of item is
// ten minutes earlier and so falls under "last hour".
const QDateTime now = QDateTime(QDate(2026, 1, 14), QTime(12, 0), Qt::UTC);

Conversation item(qint64 number, const QString& author, const QString& updated = QStringLiteral("2026-01-14T11:50:00Z"))
{
    Conversation c = Records::pull(QStringLiteral("octo/site"), number);
    c.author = author;
    c.updated = updated;
    return c;
}

// "header:NAME" or "row:KEY" or "hidden:KEY" per entry.
QStringList shape(const QList<ConversationList::Entry>& entries)
{
    // A row is written as its bare key, with a star when it is highlighted. A header carries its
    // bot count in brackets if it has one, and a hidden row reads badge, key, trailing text, as in
    // "zz octo/site#8 tomorrow".
    QStringList out;
    for (const auto& e : entries) {
        switch (e.kind) {
        case Kind::groupHeader:
            out << QStringLiteral("header:") + e.title
                    + (e.botCount ? QStringLiteral("(%1)").arg(*e.botCount) : QString());
            break;
        case Kind::row:
            out << e.key + (e.row.on ? QStringLiteral("*") : QString());
            break;
        case Kind::hiddenHeader:
            out << QStringLiteral("section:") + e.title;
            break;
        case Kind::hiddenRow:
            out << e.badge + u' ' + e.key + u' ' + e.trailing;
            break;
        }
    }
    return out;
}

// Two people followed by three bots, all of one age, with nothing selected and the bots not asked
// for. Tests that index or cut the list rely on this order.
ListInput waitingTab()
{
    ListInput input;
    input.tab = ListTab::waiting;
    input.now = now;
    input.list = {
        item(1, "ann"), item(2, "bob"), item(3, "dependabot[bot]"), item(4, "renovate[bot]"), item(5, "ci[bot]")};
    return input;
}

TEST(ListEntries, BotsFoldOnAWaitingTabUntilUnfolded)
{
    ListInput input = waitingTab();
    EXPECT_TRUE(botsFolded(input));
    // With no selection the first row takes the highlight. The bots give no entry at all, not even
    // a header, but the footer still counts them.
    EXPECT_EQ(shape(listEntries(input)), (QStringList{"header:last hour", "t1*", "t2"}));
    EXPECT_EQ(footerCounts(input).bots, 3);

    input.showBots = true;
    EXPECT_FALSE(botsFolded(input));
    EXPECT_EQ(
        shape(listEntries(input)), (QStringList{"header:last hour", "t1*", "t2", "header:bots(3)", "t3", "t4", "t5"}));
}

TEST(ListEntries, ASelectedBotKeepsTheBotsUnfolded)
{
    ListInput input = waitingTab();
    // Index 3 is renovate[bot], number 4. Folding would remove the selected row from view, so the
    // selection alone keeps the bots open although showBots is not set.
    input.selected = input.list[3];
    EXPECT_FALSE(botsFolded(input));
    EXPECT_TRUE(shape(listEntries(input)).contains("t4*"));
}

TEST(ListEntries, BotsAloneAreNeverFoldedNorCounted)
{
    ListInput input = waitingTab();
    // Drops ann and bob, leaving only bots. Folding them would leave the list blank.
    input.list = input.list.mid(2);
    EXPECT_FALSE(botsFolded(input));
    EXPECT_EQ(footerCounts(input).bots, 0);
    EXPECT_EQ(shape(listEntries(input)).first(), "header:bots(3)");
}

TEST(ListEntries, RepositoryTabsGroupBotsByAge)
{
    ListInput input = waitingTab();
    // On this tab bots stay in their age group without a header of their own, so there is nothing
    // to fold or to count.
    input.tab = ListTab::pulls;
    EXPECT_FALSE(botsFolded(input));
    EXPECT_EQ(shape(listEntries(input)), (QStringList{"header:last hour", "t1*", "t2", "t3", "t4", "t5"}));
    EXPECT_EQ(footerCounts(input).bots, 0);
}

TEST(ListEntries, AGroupThatComesBackGetsAHeaderAgain)
{
    ListInput input;
    input.tab = ListTab::all;
    input.now = now;
    // The input order is kept and a header is added whenever the group differs from the row
    // before. Item 4 is again from the last hour, so that header appears twice, and the unparsable
    // time of item 3 falls under "earlier".
    input.list = {item(1, "ann"), item(2, "bob", "2026-01-13T10:00:00Z"), item(3, "cat", "not a time"), item(4, "dan")};
    EXPECT_EQ(shape(listEntries(input)),
        (QStringList{"header:last hour", "octo/site#1*", "header:yesterday", "octo/site#2", "header:earlier",
            "octo/site#3", "header:last hour", "octo/site#4"}));
}

TEST(ListEntries, AStaleSelectionHighlightsTheFirstRow)
{
    ListInput input = waitingTab();
    input.selected = item(99, "ann");
    EXPECT_EQ(shape(listEntries(input))[1], "t1*");
}

TEST(ListEntries, RowsOfTwoRepositoriesWithOneNumberDiffer)
{
    Conversation other = item(1, "ann");
    // Number 1 now exists in two repositories. On the tab of all repositories the identity
    // includes the repository name, while a tab of one repository needs only the number, as in
    // "t1".
    other.repo = QStringLiteral("octo/api");
    EXPECT_NE(rowIdentity(ListTab::all, item(1, "ann")), rowIdentity(ListTab::all, other));
    EXPECT_EQ(rowIdentity(ListTab::issues, other), "t1");
}

TEST(ListEntries, RowTipsNameTheAuthorAndTheStackBase)
{
    ListInput input = waitingTab();
    input.stackBases = {{item(1, "ann").key(), 41}};
    // entries[0] is the group header, so the first conversation is at index 1.
    const auto entries = listEntries(input);
    EXPECT_EQ(entries[1].tip, "Item 1");
    EXPECT_EQ(entries[1].tipShortcut, "ann · stacked on #41");
    EXPECT_EQ(entries[2].tipShortcut, "bob");
    EXPECT_EQ(entries[1].row.stackedOn, 41);
}

TEST(ListEntries, TheHiddenSectionShowsOneKindAtATime)
{
    ListInput input = waitingTab();
    const Conversation done = item(7, "ann");
    const Conversation snoozed = item(8, "bob");
    input.hidden = {done, snoozed};
    // A missing wake time makes an entry done, and a date makes it snoozed. The one-day snooze is
    // what later reads "tomorrow".
    input.hiddenEntries = {{done.key(), HiddenItem{std::nullopt, done.updated}},
        {snoozed.key(), HiddenItem{now.addDays(1), snoozed.updated}}};
    const FooterCounts counts = footerCounts(input);
    EXPECT_EQ(counts.done, 1);
    EXPECT_EQ(counts.snoozed, 1);

    input.showHidden = HiddenKind::done;
    // The first three entries are the age header and the two people, as the bots are folded. What
    // remains is the hidden section.
    EXPECT_EQ(shape(listEntries(input)).mid(3), (QStringList{"section:done", "done octo/site#7 news"}));
    input.showHidden = HiddenKind::snoozed;
    EXPECT_EQ(shape(listEntries(input)).mid(3), (QStringList{"section:snoozed", "zz octo/site#8 tomorrow"}));
    // The done record is still in hiddenEntries, but its conversation is no longer in the hidden
    // list, so it yields no row.
    input.hidden = {snoozed};
    input.showHidden = HiddenKind::done;
    EXPECT_EQ(shape(listEntries(input)).size(), 3) << "an empty kind shows nothing, not even its header";
}

TEST(ListEntries, DependencyUpdatesIgnoreThePeopleChoice)
{
    // The two kept titles name one package with a from and a to version, one of them behind a
    // "chore(deps):" prefix. The group update b lacks the versions and drops out, and the copy of
    // a drops out because it is closed.
    Conversation a = item(1, "dependabot[bot]");
    a.title = QStringLiteral("Bump lodash from 1 to 2");
    Conversation b = item(2, "github-actions");
    b.title = QStringLiteral("Bump the npm group with 3 updates");
    Conversation c = item(3, "Copilot");
    c.title = QStringLiteral("chore(deps): bump serde from 1 to 2");
    Conversation closed = a;
    closed.number = 4;
    closed.state = QStringLiteral("closed");
    EXPECT_EQ(dependencyUpdates({a, b, c, closed}), (QList<Conversation>{a, c}))
        << "a grouped update condenses to its group name, without the arrow";
}

} // namespace list_entries_test
} // namespace
