#pragma once

#include "ui/settings/settings_row.h"

#include <QStringList>

#include <optional>

class KeyCaps;

// One line of the shortcut reference in the settings list: the cursor marker,
// the keys as caps in a column at least 184 points wide, and what they do;
// above it the group's title when the line opens a group (6 points below the
// row above for the first group of the list, 16 for the others). A click
// anywhere runs `tap`. GUI thread only.
class ShortcutLine : public SettingsRow {
public:
    struct Values {
        QString key; // as ShortcutRow::key
        QString what;
        std::optional<QString> group; // the title of the group this line opens
        bool firstGroup = false;
        bool current = false;
        int keysColumn = minimumKeysColumn; // see keysColumnWidth
        std::function<void()> tap;
    };

    static constexpr int minimumKeysColumn = 184;
    // A keys column that holds every one of `keys`, so that the descriptions
    // of a list line up.
    static int keysColumnWidth(const QStringList& keys);

    explicit ShortcutLine(const Values& values, QWidget* parent = nullptr);

    KeyCaps* caps() const { return m_caps; }

private:
    KeyCaps* m_caps;
};
