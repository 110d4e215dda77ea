/*
 * Sizes a text field to its contents and turns Return and focus changes into signals for its
 * owner. follow() compares the wanted height with the current one after each text change and each
 * resize, since a new width can wrap the text into more or fewer lines. The size hints use the
 * same calculation, so layouts agree with the fixed height.
 */
#include "ui/ask/code_ask_field.h"

#include "ui/kit/bare_text_field.h"
#include "ui/kit/type_scale.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double fontSize = TypeScale::prompt.size;
constexpr int maxLines = 6;

}

CodeAskField::CodeAskField(QWidget* parent)
    : TextBox(parent)
{
    setObjectName(QStringLiteral("askField"));
    makeBareTextField(*this, fontSize);
    connect(this, &QPlainTextEdit::textChanged, this, &CodeAskField::follow);
    follow();
}

void CodeAskField::setCaption(const QString& caption)
{
    // CodeAskBox sets the caption at every refresh, so an unchanged one returns before the
    // repaint.
    if (caption == placeholderText())
        return;
    setPlaceholderText(caption);
    setAccessibleName(caption);
    // The text edit doesn't repaint for a new placeholder on its own.
    viewport()->update();
}

int CodeAskField::wantedHeight() const
{
    // The plain-text layout counts the text's visual lines at the field's width.
    const double lines = std::clamp(document()->documentLayout()->documentSize().height(), 1.0, double(maxLines));
    // Rounded up so that no fraction of a line is lost: two lines at a spacing of 17.4 give 38.8,
    // hence 39. Nine lines count as six.
    return int(std::ceil(lines * QFontMetricsF(font()).lineSpacing() + 4));
}

void CodeAskField::follow()
{
    const int height = wantedHeight();
    // A new fixed height causes another resize, which calls follow() again; equal heights end that
    // loop.
    if (height != this->height()) {
        setFixedHeight(height);
        updateGeometry();
    }
}

QSize CodeAskField::sizeHint() const { return {200, wantedHeight()}; }

QSize CodeAskField::minimumSizeHint() const { return {40, wantedHeight()}; }

void CodeAskField::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Shift is the one modifier tested, so Return submits with any other, as does the keypad's
    // Enter. Returning here keeps the line break out of the text.
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        Q_EMIT submitted();
        return;
    }
    TextBox::keyPressEvent(event);
}

void CodeAskField::focusInEvent(QFocusEvent* event)
{
    TextBox::focusInEvent(event);
    Q_EMIT focusChanged(true);
}

void CodeAskField::focusOutEvent(QFocusEvent* event)
{
    TextBox::focusOutEvent(event);
    Q_EMIT focusChanged(false);
}

void CodeAskField::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so the text is wrapped at the new width before its lines are
    // counted.
    TextBox::resizeEvent(event);
    follow();
}
