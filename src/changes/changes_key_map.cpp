/*
 * Turns a key press into a command by ruling presses out first, through the gate, the modifiers
 * and the text focus, and matching last.
 */
#include "changes/changes_key_map.h"

std::optional<ChangesKey> changesKey(const ChangesKeyPress& press, const ChangesKeyGate& gate)
{
    // Ctrl is the command key here; the keypad flag some arrow keys carry is
    // no modifier the person holds.
    constexpr Qt::KeyboardModifiers held = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (!press.keyDown || !gate.ready || !gate.inChanges || gate.comingSoon)
        return std::nullopt;
    if (gate.welcome || gate.search || gate.newRepo || gate.feedback || gate.newThread || gate.confirm || gate.dropdown)
        return std::nullopt;
    if (press.modifiers & held)
        return std::nullopt;
    if (press.textHasFocus)
        return std::nullopt;
    // Tested by key code and before the empty-text check, since an arrow press need not carry
    // characters.
    if (press.key == Qt::Key_Down)
        return ChangesKey::next;
    if (press.key == Qt::Key_Up)
        return ChangesKey::previous;
    if (press.text.isEmpty())
        return std::nullopt;
    // Shift+J types "J", which becomes "j" and matches the first row.
    const QString typed = press.text.toLower();
    for (const ChangesKeyRow& row : changesKeyTable()) {
        if (row.character == typed)
            return row.key;
    }
    return std::nullopt;
}
