/*
 * Makes the icon buttons of a pane header and the plate they sit on. The plate paints its own
 * translucent fill and carries a tight row layout, so icons added to that layout stand side by
 * side with no gap.
 */
#include "ui/changes/header_icon.h"

#include "ui/kit/hover_icon.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

class IconPlate final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, rect(), 8, Palette::white(0.03));
    }
};

}

HoverIcon* headerIcon(const QString& symbol, const QString& help, const std::optional<QString>& shortcut, bool danger,
    std::function<void()> run, QWidget* parent)
{
    auto* icon = new HoverIcon(symbol, danger, false, parent);
    icon->setAccessibleName(help);
    attachTip(icon, help, shortcut, true);
    // The icon is also the connection's context, so the connection ends with the button. `run` is
    // called unchecked on each click and must not be empty.
    QObject::connect(icon, &QAbstractButton::clicked, icon, [run = std::move(run)] { run(); });
    return icon;
}

QWidget* headerIconPlate(QWidget* parent)
{
    auto* plate = new IconPlate(parent);
    auto* row = new QHBoxLayout(plate);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    return plate;
}
