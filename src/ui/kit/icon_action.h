#pragma once

#include "ui/kit/hover_icon.h"

#include <functional>

// One icon button with a hover tip that also names it for accessibility; a
// click runs the action. GUI thread only.
class IconAction final : public HoverIcon {
    Q_OBJECT
public:
    IconAction(const QString& symbol, const QString& tip, bool danger, std::function<void()> action,
        QWidget* parent = nullptr);
};
