/*
 * Builds each kind of settings control with just the fields that kind uses, and carries out a
 * press on a row by switching on the same kind.
 */
#include "settings/setting_item.h"

using Control = SettingItem::Control;

Control Control::toggle(std::function<bool()> get, std::function<void(bool)> set)
{
    Control control;
    control.kind = Kind::toggle;
    control.isOn = std::move(get);
    control.setOn = std::move(set);
    return control;
}

Control Control::choice(QStringList options, std::function<int()> get, std::function<void(int)> set)
{
    Control control;
    control.kind = Kind::choice;
    control.options = std::move(options);
    control.index = std::move(get);
    control.setIndex = std::move(set);
    return control;
}

Control Control::info(QString text)
{
    // The kind stays at its default, info, so only the text is set.
    Control control;
    control.text = std::move(text);
    return control;
}

Control Control::action(QString label, std::function<void()> run)
{
    Control control;
    control.kind = Kind::action;
    control.text = std::move(label);
    control.run = std::move(run);
    return control;
}

Control Control::section()
{
    Control control;
    control.kind = Kind::section;
    return control;
}

void activate(const SettingItem& item)
{
    const Control& control = item.control;
    switch (control.kind) {
    case Control::Kind::toggle:
        control.setOn(!control.isOn());
        return;
    case Control::Kind::choice:
        // The remainder wraps the end to the start: with three options, index 2 gives (2 + 1) % 3
        // = 0. The options must not be empty, or this divides by zero.
        control.setIndex((control.index() + 1) % int(control.options.size()));
        return;
    case Control::Kind::action:
        control.run();
        return;
    case Control::Kind::info:
    case Control::Kind::section:
        return;
    }
}
