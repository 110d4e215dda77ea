/*
 * Adds a tip and a click handler to a plain, non-primary hover icon; the shorter constructor
 * passes on to the longer with no shortcut.
 */
#include "ui/kit/icon_action.h"

#include "ui/kit/tip_hover.h"

IconAction::IconAction(
    const QString& symbol, const QString& tip, bool danger, std::function<void()> action, QWidget* parent)
    : IconAction(symbol, tip, std::nullopt, danger, std::move(action), parent)
{
}

IconAction::IconAction(const QString& symbol, const QString& tip, const std::optional<QString>& shortcut, bool danger,
    std::function<void()> action, QWidget* parent)
    : HoverIcon(symbol, danger, false, parent)
{
    attachTip(this, tip, shortcut, true);
    // The connection owns the action. Calling an empty std::function would throw, hence the test.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}
