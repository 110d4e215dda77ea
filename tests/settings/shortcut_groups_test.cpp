/*
 * Checks the reference of keyboard shortcuts: which groups it shows when sections are held back,
 * how its rows depend on where missions live, how key texts are written, and that its single keys
 * agree with the key tables of the inbox and the changes. The small helpers turn a list of groups
 * into titles, one group, row counts or a set of keys, which the tests then compare as a whole.
 */
#include "settings/shortcut_groups.h"

#include "changes/changes_command.h"
#include "records/inbox_key.h"

#include <QRegularExpression>

namespace {
// Its own names, apart from the files compiled with it.
namespace shortcut_groups_test {

using namespace Qt::StringLiterals;

QStringList titles(const QList<ShortcutGroup>& groups)
{
    QStringList result;
    for (const ShortcutGroup& group : groups)
        result.append(group.title);
    return result;
}

// Gives nullopt for a missing title. The tests dereference the result straight away, so they must
// ask for a title that their arguments leave in.
std::optional<ShortcutGroup> group(const QList<ShortcutGroup>& groups, const QString& title)
{
    for (const ShortcutGroup& g : groups)
        if (g.title == title)
            return g;
    return std::nullopt;
}

QList<qsizetype> rowCounts(const QList<ShortcutGroup>& groups)
{
    QList<qsizetype> counts;
    for (const ShortcutGroup& g : groups)
        counts.append(g.rows.size());
    return counts;
}

// One case: the sections held back, and the titles that must remain, in order.
struct FilterCase {
    QSet<AppSection> comingSoon;
    QStringList titles;
};

class ShortcutGroupFilter : public ::testing::TestWithParam<FilterCase> { };

TEST_P(ShortcutGroupFilter, LeavesOutTheGroupsOfHeldBackSections)
{
    EXPECT_EQ(titles(shortcutGroups(true, GetParam().comingSoon)), GetParam().titles);
}

INSTANTIATE_TEST_SUITE_P(Sections, ShortcutGroupFilter,
    ::testing::Values(FilterCase{{}, {u"Everywhere"_s, u"Inbox"_s, u"Missions"_s, u"Changes"_s, u"Settings"_s}},
        FilterCase{{AppSection::missions}, {u"Everywhere"_s, u"Inbox"_s, u"Changes"_s, u"Settings"_s}},
        FilterCase{{AppSection::changes}, {u"Everywhere"_s, u"Inbox"_s, u"Missions"_s, u"Settings"_s}},
        // No group is named after the code browser: holding it back changes nothing.
        FilterCase{{AppSection::code}, {u"Everywhere"_s, u"Inbox"_s, u"Missions"_s, u"Changes"_s, u"Settings"_s}},
        FilterCase{{AppSection::missions, AppSection::code, AppSection::changes},
            {u"Everywhere"_s, u"Inbox"_s, u"Settings"_s}},
        // Inbox and settings are never held back, whatever the caller hands in.
        FilterCase{{AppSection::inbox, AppSection::settings},
            {u"Everywhere"_s, u"Inbox"_s, u"Missions"_s, u"Changes"_s, u"Settings"_s}}));

TEST(ShortcutGroups, MissionRowsFollowWhereMissionsLive)
{
    const QList<ShortcutRow> onePlace = group(shortcutGroups(true, {}), QStringLiteral("Missions"))->rows;
    EXPECT_EQ(onePlace, (QList<ShortcutRow>{{u"Ctrl+J"_s, u"new mission, from anywhere"_s}}));
    const QList<ShortcutRow> panel = group(shortcutGroups(false, {}), QStringLiteral("Missions"))->rows;
    EXPECT_EQ(panel,
        (QList<ShortcutRow>{
            {u"Ctrl+J"_s, u"show or hide the missions panel"_s}, {u"Ctrl+Shift+J"_s, u"new mission"_s}}));
    // Counts follow the order of the titles, so the third is Missions: one row when missions live
    // in one place, two with the panel. The other four must not change.
    EXPECT_EQ(rowCounts(shortcutGroups(true, {})), (QList<qsizetype>{12, 15, 1, 7, 5}));
    EXPECT_EQ(rowCounts(shortcutGroups(false, {})), (QList<qsizetype>{12, 15, 2, 7, 5}));
}

TEST(ShortcutGroups, TheSearchFromAnyAppFollowsTheSearch)
{
    const QList<ShortcutRow> rows = group(shortcutGroups(true, {}), QStringLiteral("Everywhere"))->rows;
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows.mid(0, 3),
        (QList<ShortcutRow>{{u"Ctrl+K"_s, u"search pull requests, issues and repositories"_s},
            {u"Ctrl+Alt+K"_s, u"search from any app"_s}, {u"Ctrl+R"_s, u"refresh"_s}}));
}

TEST(ShortcutGroups, KeyTextsAreWrittenForTheCaps)
{
    // Chords apart by one or two spaces, never more; ranges with the en dash.
    const QRegularExpression wideGap(QStringLiteral("   "));
    // Uses the panel variant, which has the longer Missions group.
    for (const ShortcutGroup& g : shortcutGroups(false, {})) {
        for (const ShortcutRow& row : g.rows) {
            SCOPED_TRACE(row.key.toStdString());
            EXPECT_FALSE(row.key.contains(wideGap));
            EXPECT_EQ(row.key, row.key.trimmed());
            EXPECT_FALSE(row.key.contains(QStringLiteral(" - ")));
            EXPECT_FALSE(row.what.isEmpty());
        }
    }
    // Indexes 3 and 7 pin down one sample of a range and one of chords set apart by two spaces.
    const QList<ShortcutRow> everywhere = group(shortcutGroups(true, {}), QStringLiteral("Everywhere"))->rows;
    EXPECT_EQ(everywhere[3].key, QStringLiteral("Ctrl+1 – Ctrl+4"));
    EXPECT_EQ(everywhere[7].key, QStringLiteral("Ctrl+=  Ctrl+-  Ctrl+0"));
}

// The single keys the reference lists are the ones the screens act on.
QSet<QString> singleKeys(const ShortcutGroup& g)
{
    // Splits a key text at its spaces and keeps lone letters, square brackets and the word space.
    // Ctrl+=  Ctrl+-  Ctrl+0 gives nothing, as its chords are longer than one character. Letters
    // keep their case, so j and J would count as two keys.
    QSet<QString> keys;
    for (const ShortcutRow& row : g.rows)
        for (const QString& chord : row.key.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if ((chord.size() == 1 && (chord.at(0).isLetter() || chord == u"["_s || chord == u"]"_s))
                || chord == u"space"_s)
                keys.insert(chord);
    return keys;
}

TEST(ShortcutGroups, InboxAndChangesLettersAreTheBoundOnes)
{
    QSet<QString> inboxBound;
    for (const InboxKeyRow& row : inboxKeyTable())
        inboxBound.insert(row.character);
    // Comparing sets catches both sides: a key listed but not bound, and one bound but not listed.
    EXPECT_EQ(singleKeys(*group(shortcutGroups(true, {}), QStringLiteral("Inbox"))), inboxBound);

    QSet<QString> changesBound;
    // The table binds the blank character itself, while the reference spells it out as space.
    for (const ChangesKeyRow& row : changesKeyTable())
        changesBound.insert(row.character == u" "_s ? QStringLiteral("space") : row.character);
    EXPECT_EQ(singleKeys(*group(shortcutGroups(true, {}), QStringLiteral("Changes"))), changesBound);
}

}
}
