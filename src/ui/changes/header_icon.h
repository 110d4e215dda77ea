#pragma once

#include <QString>

#include <functional>
#include <optional>

class HoverIcon;
class QWidget;

// The icon button of a diff pane's header: a symbol that lights up under the
// pointer (red for a destructive action), with a tip naming the action and
// its shortcut; `help` is also the button's accessible name.
HoverIcon* headerIcon(const QString& symbol, const QString& help, const std::optional<QString>& shortcut, bool danger,
    std::function<void()> run, QWidget* parent = nullptr);

// The faint rounded plate a pane header sets its icons on, 2 points in.
QWidget* headerIconPlate(QWidget* parent = nullptr);
