#pragma once

#include <QString>

#include <optional>

// One line of the keyboard-shortcut reference as the settings list shows it:
// the first row of a group carries the group's title.
struct ShortcutRow {
    std::optional<QString> group;
    QString key; // key caps text: chords apart by spaces
    QString what;

    friend bool operator==(const ShortcutRow&, const ShortcutRow&) = default;
};
