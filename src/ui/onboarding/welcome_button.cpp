/*
 * Makes a button without a parent, its colours and title weight fixed by the emphasised flag, for
 * the caller to place in a layout that gives it one.
 */
#include "ui/onboarding/welcome_button.h"

#include "ui/kit/key_focus_ring.h"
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
    // The focus is asked for at paint time through a plain pointer; it stays valid because the
    // callback belongs to the button it points to.
    button->setBackground([emphasised, button](QPainter& painter, const QRectF& rect, bool) {
        Surfaces::fill(painter, rect, 6, emphasised ? Palette::lightFill : Palette::white(0.05));
        // The kit's light ring is lost on the light fill: a dark one inside it.
        if (emphasised && button->hasFocus())
            paintKeyFocusRing(painter, rect.adjusted(2, 2, -2, -2), Palette::faded(Palette::ink, 0.7));
    });
    // The title is drawn by a label inside, so the button itself needs the name for screen
    // readers.
    button->setAccessibleName(title);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
