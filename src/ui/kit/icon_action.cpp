#include "ui/kit/icon_action.h"

#include "ui/kit/tip_hover.h"

IconAction::IconAction(
    const QString& symbol, const QString& tip, bool danger, std::function<void()> action, QWidget* parent)
    : HoverIcon(symbol, danger, false, parent)
{
    attachTip(this, tip, std::nullopt, true);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}
