/*
 * Builds a self-painting button whose size and paint callbacks read the label from the button when
 * they run. The click callback is empty, so callers connect to the button's clicked signal.
 */
#include "ui/changes/changes_pill.h"

#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <QPainter>

namespace {

QFont pillFont(bool primary) { return TypeScale::body.font(primary ? QFont::Medium : QFont::Normal); }

}

PlainButton* changesPill(const QString& text, bool primary, QWidget* parent)
{
    // The face reads the button's own text, so a caller relabels it with setText.
    auto button = std::make_shared<PlainButton*>(nullptr);
    // The callbacks must exist before the button does, so they share this cell, filled in after
    // construction. A size request made before that measures an empty string.
    auto* pill = new PlainButton(
        [button, primary] {
            return paddedTextSize((*button) ? (*button)->text() : QString(), pillFont(primary), 12, 28);
        },
        [button, primary](QPainter& painter, const QRectF& rect) {
            const PlainButton* self = *button;
            // Set before the fill and the text, so both fade together.
            painter.setOpacity(self->isEnabled() ? 1 : 0.45);
            Surfaces::fill(painter, rect, 6, primary ? Palette::bright : Palette::white(self->hovered() ? 0.07 : 0.04));
            painter.setFont(pillFont(primary));
            painter.setPen(primary ? Palette::ink : Palette::dim);
            painter.drawText(rect, Qt::AlignCenter, self->text());
        },
        [] {}, parent);
    *button = pill;
    pill->setText(text);
    pill->setAccessibleName(text);
    // Both calls are needed: the layout must ask for the new width, and the face must be redrawn
    // in the new font.
    QObject::connect(&TextSize::shared(), &TextSize::indexChanged, pill, [pill] {
        pill->updateGeometry();
        pill->update();
    });
    return pill;
}
