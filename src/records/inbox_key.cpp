/*
 * Turns one key press into at most one inbox command. inboxKey() first lets the gate and the state
 * of the press rule keys out, then looks the typed character up in the table that inboxKeyTable()
 * holds. Nothing here carries a command out; the caller gets the command or nothing.
 */
#include "records/inbox_key.h"

const QList<InboxKeyRow>& inboxKeyTable()
{
    // Built on the first call and kept for the life of the program, so the reference handed out
    // stays valid.
    static const QList<InboxKeyRow> table{
        {QStringLiteral("j"), InboxKey::next, QStringLiteral("next in the list")},
        {QStringLiteral("k"), InboxKey::previous, QStringLiteral("previous in the list")},
        {QStringLiteral("r"), InboxKey::reply, QStringLiteral("reply")},
        {QStringLiteral("m"), InboxKey::merge, QStringLiteral("merge (asks first)")},
        {QStringLiteral("u"), InboxKey::update, QStringLiteral("update the branch with its base (asks first)")},
        {QStringLiteral("x"), InboxKey::close, QStringLiteral("close (undo for a few seconds)")},
        {QStringLiteral("v"), InboxKey::conversation, QStringLiteral("top of the page")},
        {QStringLiteral("d"), InboxKey::diff, QStringLiteral("down to the files")},
        {QStringLiteral("c"), InboxKey::checks, QStringLiteral("checks")},
        {QStringLiteral("g"), InboxKey::github, QStringLiteral("open on GitHub")},
        {QStringLiteral("s"), InboxKey::snooze, QStringLiteral("snooze until tomorrow (back sooner if there's news)")},
        {QStringLiteral("e"), InboxKey::done, QStringLiteral("done: hide until there's news")},
        {QStringLiteral("n"), InboxKey::nextThread, QStringLiteral("next unresolved thread in the diff")},
        {QStringLiteral("p"), InboxKey::previousThread, QStringLiteral("previous unresolved thread")},
        {QStringLiteral("]"), InboxKey::nextFile, QStringLiteral("next file in the diff")},
        {QStringLiteral("["), InboxKey::previousFile, QStringLiteral("previous file")},
        {QStringLiteral("z"), InboxKey::undo, QStringLiteral("undo the last action, while its message shows")},
    };
    return table;
}

std::optional<InboxKey> inboxKey(const InboxKeyPress& press, const InboxKeyGate& gate)
{
    // Ctrl is the command key here; the keypad flag is no modifier the user holds.
    constexpr Qt::KeyboardModifiers held = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (!press.keyDown || !gate.ready || !gate.inInbox || !gate.conversationsLoaded || gate.overlayShowing)
        return std::nullopt;
    // Shift is not in the mask, so a shifted letter goes on to the lookup, while Ctrl+C stops here
    // and never means "checks".
    if (press.modifiers & held)
        return std::nullopt;
    if (press.textHasFocus || press.text.isEmpty())
        return std::nullopt;
    // Lower-casing makes "J" match the row "j", so a row with an upper-case character could never
    // be found.
    const QString typed = press.text.toLower();
    for (const InboxKeyRow& row : inboxKeyTable()) {
        // The whole text is compared, so a press that yields two characters matches no row.
        if (row.character == typed)
            return row.key;
    }
    return std::nullopt;
}
