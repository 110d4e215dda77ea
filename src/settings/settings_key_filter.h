#pragma once

#include <QString>
#include <Qt>

#include <optional>

// The keys the settings list acts on.
enum class ListKey { up, down, left, right, space, enter, del };

// Which list key a key press is, or none to let it through to the rest of the
// window. Let through: every key while a text field has the keyboard, while
// an overlay takes the keyboard or another section shows (`elsewhere`), and
// with Control, Alt or Meta held. Shift and the keypad flag don't matter to
// the named keys (arrows, Return and Enter, Space, Backspace and Delete);
// other keys count by their text alone, exactly "j" (down) and "k" (up), so
// "J", digits, Escape and Tab go through. Pure.
std::optional<ListKey> settingsListKey(
    int key, Qt::KeyboardModifiers modifiers, const QString& text, bool textFieldFocused, bool elsewhere);
