#pragma once

#include "ui/kit/hover_icon.h"

#include <functional>
#include <optional>

// One icon button with a hover tip that also names it for accessibility (and
// shows its shortcut, when it has one); a click runs the action. GUI thread only.
class IconAction final : public HoverIcon {
    Q_OBJECT
public:
    IconAction(const QString& symbol, const QString& tip, bool danger, std::function<void()> action,
        QWidget* parent = nullptr);
    IconAction(const QString& symbol, const QString& tip, const std::optional<QString>& shortcut, bool danger,
        std::function<void()> action, QWidget* parent = nullptr);
};
