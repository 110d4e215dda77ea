/*
 * Sets up a frameless line edit that paints its own background and focus outline, then lets
 * QLineEdit draw the text over them.
 */
#include "ui/kit/form_line_field.h"

#include "ui/kit/bare_text_field.h"
#include "ui/kit/focus_frame.h"
#include "ui/kit/type_scale.h"

#include <QPainter>

FormLineField::FormLineField(const QString& prompt, QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setPlaceholderText(prompt);
    // A screen reader doesn't read the placeholder: the prompt names the field.
    setAccessibleName(prompt);
    setFont(TypeScale::prompt.font());
    setFixedHeight(32);
    setTextMargins(12, 0, 12, 0);
    setBareTextColours(*this);
}

void FormLineField::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before the base class opens its own on the same
        // widget.
        QPainter painter(this);
        paintFocusFrame(painter, rect(), formFieldLook(), hasFocus());
    }
    QLineEdit::paintEvent(event);
}
