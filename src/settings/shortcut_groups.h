#pragma once

#include "model/app_section.h"
#include "settings/shortcut_row.h"

#include <QList>
#include <QSet>
#include <QString>

struct ShortcutGroup {
    QString title;
    QList<ShortcutRow> rows; // without their group

    bool operator==(const ShortcutGroup&) const = default;
};

// The reference the shortcuts pane lists, in order: "Everywhere", "Inbox",
// "Missions", "Changes", "Settings". The keys are the ones the application
// binds here. `missionsInOnePlace` (the person's setting; true when never set)
// picks the Missions rows: one place has Ctrl+J start a mission, the panel has
// Ctrl+J show the panel and Ctrl+Shift+J start one. A group named after a
// section in `comingSoon` is left out. Worked out afresh at every call, so the
// pane follows the setting and the remote switches.
QList<ShortcutGroup> shortcutGroups(bool missionsInOnePlace, const QSet<AppSection>& comingSoon);

// The groups as the settings list shows them: one line per key, the first of
// each group carrying its title.
QList<ShortcutRow> shortcutRows(const QList<ShortcutGroup>& groups);
