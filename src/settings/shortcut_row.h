#pragma once

#include <QString>

#include <optional>

// One line of the keyboard-shortcut reference: the keys as KeyCaps draws them
// (chords apart by spaces, modifiers joined by "+", "–" between the two ends
// of a range) and what they do. In the settings list the first line of each
// group carries the group's title.
struct ShortcutRow {
    QString key;
    QString what;
    std::optional<QString> group = std::nullopt;

    friend bool operator==(const ShortcutRow&, const ShortcutRow&) = default;
};
