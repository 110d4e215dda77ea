#pragma once

#include <QString>

class QWidget;
class SettingsList;
struct SettingsLine;

// The view of one line of the settings list, by its kind: a setting's row
// with its control, a saved reply, an agent and its arguments, the commands'
// repository, an allowed or suggested command, a clone folder, the
// worktrees folder or a shortcut. Lines whose text is being edited are made
// by SettingsListView (they outlive a redraw). Every click and hint calls the
// list's own verbs. `width`: the list column's measured width.
namespace SettingsLineView {

// What the shortcut lines of one list share.
struct Shortcuts {
    int keysColumn = 0; // ShortcutLine::keysColumnWidth of every key listed
    int firstGroupLine = -1; // the line that opens the first group
};

QWidget* make(SettingsList& list, const SettingsLine& line, int index, double width, const Shortcuts& shortcuts);

// Whether the line is drawn as an open text field now (SettingsEditLine).
bool isEditing(const SettingsList& list, const SettingsLine& line);

}
