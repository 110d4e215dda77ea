#include "ui/changes/header_icon.h"

#include "ui/kit/hover_icon.h"
#include "ui/kit/tip_hover.h"

HoverIcon* headerIcon(const QString& symbol, const QString& help, const std::optional<QString>& shortcut, bool danger,
    std::function<void()> run, QWidget* parent)
{
    auto* icon = new HoverIcon(symbol, danger, false, parent);
    icon->setAccessibleName(help);
    attachTip(icon, help, shortcut, true);
    QObject::connect(icon, &QAbstractButton::clicked, icon, [run = std::move(run)] { run(); });
    return icon;
}
