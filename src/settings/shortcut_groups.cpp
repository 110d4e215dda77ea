/*
 * Builds the keyboard reference as plain data, then flattens it into lines for a list. Small
 * builders return one titled group apiece; shortcutGroups puts them in display order and drops
 * those whose section is held back, and shortcutRows turns the rest into single rows. No state is
 * kept between calls. The texts only describe the keys, so editing one here changes no binding.
 */
#include "settings/shortcut_groups.h"

#include <algorithm>

namespace {

// Rows here set only the key and its meaning and leave `group` empty; shortcutRows fills it in.
// Where a row holds several keys, the words follow the same order: of the three text-size chords,
// the first is "bigger" and the last "default text".
ShortcutGroup everywhere()
{
    return {QStringLiteral("Everywhere"),
        {
            {QStringLiteral("Ctrl+K"), QStringLiteral("search pull requests, issues and repositories")},
            {QStringLiteral("Ctrl+Alt+K"), QStringLiteral("search from any app")},
            {QStringLiteral("Ctrl+R"), QStringLiteral("refresh")},
            {QStringLiteral("Ctrl+1 – Ctrl+4"), QStringLiteral("Inbox, Missions, Code, Changes")},
            {QStringLiteral("Ctrl+,"), QStringLiteral("settings")},
            {QStringLiteral("Ctrl+Shift+S"), QStringLiteral("show or hide the sidebar")},
            {QStringLiteral("Ctrl+Shift+O"), QStringLiteral("open the repository on GitHub")},
            {QStringLiteral("Ctrl+=  Ctrl+-  Ctrl+0"), QStringLiteral("bigger, smaller, default text")},
            {QStringLiteral("Ctrl+N"), QStringLiteral("new issue")},
            {QStringLiteral("Ctrl+Shift+N"), QStringLiteral("new pull request")},
            {QStringLiteral("Ctrl+Alt+N"), QStringLiteral("new repository on GitHub")},
            {QStringLiteral("Ctrl+P"), QStringLiteral("switch repository (type to find one)")},
        }};
}

// Single letters are reused between groups: "e" marks as done here but opens a file under Changes,
// and "r" replies here but starts a review there. A key text alone therefore does not identify a
// row.
ShortcutGroup inbox()
{
    return {QStringLiteral("Inbox"),
        {
            {QStringLiteral("Ctrl+Alt+1 – Ctrl+Alt+5"), QStringLiteral("all, waiting, pulls, issues, closed")},
            {QStringLiteral("Ctrl+↵"), QStringLiteral("send the reply or submit the review")},
            {QStringLiteral("Ctrl+Shift+R"), QStringLiteral("saved replies")},
            {QStringLiteral("j  k"), QStringLiteral("next, previous in the list")},
            {QStringLiteral("r"), QStringLiteral("reply")},
            {QStringLiteral("m"), QStringLiteral("merge (asks first)")},
            {QStringLiteral("u"), QStringLiteral("update the branch (asks first)")},
            {QStringLiteral("x"), QStringLiteral("close (undo for a few seconds)")},
            {QStringLiteral("v  d  c"), QStringLiteral("conversation, diff, checks")},
            {QStringLiteral("g"), QStringLiteral("open on GitHub")},
            {QStringLiteral("s"), QStringLiteral("snooze until tomorrow")},
            {QStringLiteral("e"), QStringLiteral("done: hide until there's news")},
            {QStringLiteral("n  p"), QStringLiteral("next, previous unresolved thread in the diff")},
            {QStringLiteral("]  ["), QStringLiteral("next, previous file in the diff")},
            {QStringLiteral("z"), QStringLiteral("undo the last action, while its message shows")},
        }};
}

// Both forms carry the same title, so the coming-soon filter, which goes by title, treats them
// alike.
ShortcutGroup missions(bool inOnePlace)
{
    if (inOnePlace)
        return {QStringLiteral("Missions"), {{QStringLiteral("Ctrl+J"), QStringLiteral("new mission, from anywhere")}}};
    return {QStringLiteral("Missions"),
        {
            {QStringLiteral("Ctrl+J"), QStringLiteral("show or hide the missions panel")},
            {QStringLiteral("Ctrl+Shift+J"), QStringLiteral("new mission")},
        }};
}

ShortcutGroup changes()
{
    return {QStringLiteral("Changes"),
        {
            {QStringLiteral("j  k  ↑ ↓"), QStringLiteral("next, previous file")},
            {QStringLiteral("space"), QStringLiteral("stage or unstage the file")},
            {QStringLiteral("e"), QStringLiteral("open the file in your editor")},
            {QStringLiteral("d"), QStringLiteral("discard your changes to the file (asks first)")},
            {QStringLiteral("c"), QStringLiteral("write the commit message")},
            {QStringLiteral("r"), QStringLiteral("review your changes")},
            {QStringLiteral("Ctrl+↵"), QStringLiteral("commit")},
        }};
}

// The settings section is not in the `held` list below, so this group stays listed even if
// `comingSoon` contains that section.
ShortcutGroup settings()
{
    return {QStringLiteral("Settings"),
        {
            {QStringLiteral("1 – 6"), QStringLiteral("pick an area")},
            {QStringLiteral("↑ ↓"), QStringLiteral("next, previous setting (or j k)")},
            {QStringLiteral("space"), QStringLiteral("flip, press or open (or return)")},
            {QStringLiteral("← →"), QStringLiteral("change a choice")},
            {QStringLiteral("Backspace"), QStringLiteral("remove a saved reply or command, forget a clone")},
        }};
}

}

// A group does not record its section, so the match compares its title with title(section), letter
// for letter. If a builder's title and the section's title drift apart, the group stays listed
// while its section is held back. Whole groups are dropped, never single rows.
QList<ShortcutGroup> shortcutGroups(bool missionsInOnePlace, const QSet<AppSection>& comingSoon)
{
    // The order in this list is the order on screen; the filter below keeps it.
    const QList<ShortcutGroup> all{everywhere(), inbox(), missions(missionsInOnePlace), changes(), settings()};
    const QList<AppSection> held{AppSection::missions, AppSection::code, AppSection::changes};
    QList<ShortcutGroup> shown;
    for (const ShortcutGroup& group : all) {
        // Only these sections are ever held back.
        const bool heldBack = std::ranges::any_of(
            held, [&](AppSection section) { return comingSoon.contains(section) && group.title == title(section); });
        if (!heldBack)
            shown.append(group);
    }
    return shown;
}

// Two Missions rows become "Ctrl+J" with the group "Missions" and "Ctrl+Shift+J" with none. A
// group without rows adds nothing, so its title would not appear either.
QList<ShortcutRow> shortcutRows(const QList<ShortcutGroup>& groups)
{
    QList<ShortcutRow> rows;
    for (const ShortcutGroup& group : groups) {
        // The index is needed to recognise the first row. The title is wrapped in an optional
        // explicitly because the conditional needs one common type, which a QString and
        // std::nullopt do not have.
        for (qsizetype i = 0; i < group.rows.size(); ++i)
            rows.append(
                {group.rows[i].key, group.rows[i].what, i == 0 ? std::optional<QString>(group.title) : std::nullopt});
    }
    return rows;
}
