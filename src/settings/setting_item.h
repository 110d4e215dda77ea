#pragma once

#include "settings/settings_pane.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One row of the settings catalogue. Its control reads and writes the
// setting behind it through live accessors at every use; a row holds no copy
// of a value.
struct SettingItem {
    struct Control {
        enum class Kind { toggle, choice, info, action, section };

        Kind kind = Kind::info;
        // info: the text shown; action: the button's label.
        QString text;
        // choice: the option labels, never empty.
        QStringList options;
        std::function<bool()> isOn;
        std::function<void(bool)> setOn;
        std::function<int()> index;
        std::function<void(int)> setIndex;
        // action: what the row runs.
        std::function<void()> run;

        static Control toggle(std::function<bool()> get, std::function<void(bool)> set);
        static Control choice(QStringList options, std::function<int()> get, std::function<void(int)> set);
        static Control info(QString text);
        static Control action(QString label, std::function<void()> run);
        static Control section();
    };

    QString id; // stable: names the row's line, anchor and fold
    SettingsPane pane = SettingsPane::general;
    QString title;
    QString detail; // also carries error texts
    Control control;
    std::optional<QString> summary; // a section row's short state
    bool error = false; // the detail is an error message
    bool disabled = false; // the control is inactive
};

// What Space, Return or a click does to the row's control: a switch flips, a
// choice moves to the next option (after the last, the first), an action
// runs; information and sections do nothing. The caller checks `disabled`.
void activate(const SettingItem& item);
