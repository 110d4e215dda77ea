/*
 * Keeps a text editor and a composer state in step, and sizes the editor to its text. Typing
 * writes the text to the state; a differing text in the state is put into the editor with the
 * editor's signals blocked, so it isn't written back. Both ways end in follow(), as does a resize,
 * and follow() settles the scroll bar and the fixed height. The state is held by reference and
 * must outlive the field.
 */
#include "ui/missions/composer_field.h"

#include "missioncomposer/composer_state.h"
#include "ui/kit/bare_text_field.h"
#include "ui/missions/collapse_full_selection.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <cmath>

ComposerField::ComposerField(ComposerState& state, Shape shape, QWidget* parent)
    : TextBox(parent)
    , m_state(state)
    , m_shape(shape)
{
    makeBareTextField(*this, shape.fontSize);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Set before textChanged is connected, so the first text isn't written back to the state.
    setPlainText(state.text());

    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        m_state.setText(toPlainText());
        follow();
    });
    connect(&state, &ComposerState::changed, this, [this] {
        // Setting an equal text again would lose the caret's place and the undo history while the
        // person types.
        if (toPlainText() != m_state.text()) {
            const QSignalBlocker quiet(this);
            setPlainText(m_state.text());
            moveCursor(QTextCursor::End);
            follow();
        }
    });
    connect(&state, &ComposerState::focusWanted, this, [this] {
        setFocus(Qt::OtherFocusReason);
        QTimer::singleShot(0, this, &collapseFullSelection);
    });
    follow();
}

void ComposerField::setCaption(const QString& caption)
{
    if (caption == placeholderText())
        return;
    setPlaceholderText(caption);
    setAccessibleName(caption);
    // The text edit doesn't repaint for a new placeholder on its own.
    viewport()->update();
}

// The plain-text layout counts the text's visual lines at the field's width.
double ComposerField::lines() const { return std::max(1.0, document()->documentLayout()->documentSize().height()); }

double ComposerField::lineHeight() const { return QFontMetricsF(font()).lineSpacing(); }

// What the editor draws around its lines: the caret's overhang and the frame.
double ComposerField::slack() const { return 4 + 2 * frameWidth(); }

int ComposerField::wantedHeight() const
{
    if (m_shape.measured)
        return int(std::ceil(std::clamp(m_state.textHeight(), 24.0, 150.0)));
    // With 18 to a line and no frame, ten lines are held to a maxLines of 6 and give 6 × 18 + 4 =
    // 112.
    const double shown = std::clamp(lines(), double(m_shape.minLines), double(m_shape.maxLines));
    return int(std::ceil(shown * lineHeight() + slack()));
}

void ComposerField::follow()
{
    // Stored first, because the overflow test and wantedHeight() read it back. A stored 170 gives
    // a box 150 high that may scroll.
    if (m_shape.measured)
        m_state.setTextHeight(std::max(24.0, lines() * lineHeight() + slack()));
    const bool overflows = m_shape.measured ? m_state.textHeight() > 150 : lines() > m_shape.maxLines;
    setVerticalScrollBarPolicy(overflows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int height = wantedHeight();
    // A new height leads to resizeEvent(), which calls follow() again; finding the height equal
    // ends that round.
    if (height != this->height()) {
        setFixedHeight(height);
        updateGeometry();
    }
}

void ComposerField::resizeEvent(QResizeEvent* event)
{
    TextBox::resizeEvent(event);
    // Wrapping changes with the width.
    follow();
}

QSize ComposerField::sizeHint() const { return {200, wantedHeight()}; }

QSize ComposerField::minimumSizeHint() const { return {40, wantedHeight()}; }

void ComposerField::keyPressEvent(QKeyEvent* event)
{
    const bool ret = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (ret && (event->modifiers() & Qt::ControlModifier)) {
        m_state.place() == ComposerState::Place::sheet ? m_state.submitChosen() : m_state.send();
        return;
    }
    if (m_state.place() == ComposerState::Place::sheet) {
        if (ret && !(event->modifiers() & Qt::ShiftModifier)) {
            m_state.submitChosen();
            return;
        }
        // In the sheet these keys don't reach the editor, so they can't move the caret between
        // lines.
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
            m_state.moveChoice(event->key() == Qt::Key_Down ? +1 : -1);
            return;
        }
    }
    TextBox::keyPressEvent(event);
}

void ComposerField::focusInEvent(QFocusEvent* event)
{
    TextBox::focusInEvent(event);
    m_state.setFocused(true);
    // Waits for the event loop, so a selection made while the focus arrives is there to collapse.
    QTimer::singleShot(0, this, &collapseFullSelection);
}

void ComposerField::focusOutEvent(QFocusEvent* event)
{
    TextBox::focusOutEvent(event);
    m_state.setFocused(false);
}
