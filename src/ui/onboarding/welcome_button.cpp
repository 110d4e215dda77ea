#include "ui/onboarding/welcome_button.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"
#include "ui/shell/shell_text.h"

PlainButton* welcomeButton(const QString& title, bool emphasised)
{
    auto* button = new PlainButton(0, 12, 28);
    button->add(ShellText::mono(title, TypeScale::body.size, emphasised ? Palette::ink : Palette::dim,
        emphasised ? QFont::Medium : QFont::Normal));
    button->setBackground([emphasised](QPainter& painter, const QRectF& rect, bool) {
        Surfaces::fill(painter, rect, 6, emphasised ? Palette::lightFill : Palette::white(0.05));
    });
    button->setAccessibleName(title);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
