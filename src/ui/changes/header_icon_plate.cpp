/*
 * Makes the plate behind a pane header's icons: a widget that paints a translucent rounded fill
 * over its whole area and carries a row layout, inset on all four sides, into which the icons are
 * put.
 */
#include "ui/changes/header_icon_plate.h"

#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"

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

QWidget* headerIconPlate(QWidget* parent)
{
    auto* plate = new IconPlate(parent);
    auto* row = new QHBoxLayout(plate);
    row->setContentsMargins(Spacing::hair, Spacing::hair, Spacing::hair, Spacing::hair);
    row->setSpacing(0);
    return plate;
}
