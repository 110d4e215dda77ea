#pragma once

#include "ui/settings/choice_control.h"

#include <QString>

#include <optional>
#include <variant>

class QWidget;

// The control at the end of a setting's row, by kind, from plain values. Only
// the arrows of a choice take clicks: a switch, an action and a section are
// worked through their row (a click, Space or Return), so their drawings let
// the mouse through to it.
namespace SettingControl {

struct Toggle {
    bool on = false;
};
// `values.current` is set from the row.
struct Choice {
    ChoiceControl::Values values;
};
// A value shown and not changed here, such as "on · set by your organization".
struct Info {
    QString text;
};
// Drawn "↵ " and the label.
struct Action {
    QString label;
};
// A folding row: its summary, then "↵ open" or "↵ close".
struct Section {
    std::optional<QString> summary;
    bool unfolded = false;
};

using Kind = std::variant<Toggle, Choice, Info, Action, Section>;

// The control's view; `current`: its row holds the cursor.
QWidget* make(Kind kind, bool current);

}
