#include "ui/ask/code_ask_field.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/thin_scroll_bar.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr double fontSize = 13.5;
constexpr int maxLines = 6;

}

CodeAskField::CodeAskField(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("askField"));
    setFrameStyle(QFrame::NoFrame);
    setFont(monoFont(fontSize));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Palette::text);
    colours.setColor(QPalette::PlaceholderText, Palette::faint);
    setPalette(colours);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    useThinScrollBar(verticalScrollBar());
    document()->setDocumentMargin(0);
    setTabChangesFocus(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &CodeAskField::follow);
    follow();
}

void CodeAskField::setCaption(const QString& caption)
{
    if (caption == placeholderText())
        return;
    setPlaceholderText(caption);
    setAccessibleName(caption);
}

int CodeAskField::wantedHeight() const
{
    // The plain-text layout counts the text's visual lines at the field's width.
    const double lines = std::clamp(document()->documentLayout()->documentSize().height(), 1.0, double(maxLines));
    return int(std::ceil(lines * QFontMetricsF(font()).lineSpacing() + 4));
}

void CodeAskField::follow()
{
    const int height = wantedHeight();
    if (height != this->height()) {
        setFixedHeight(height);
        updateGeometry();
    }
}

QSize CodeAskField::sizeHint() const
{
    return {200, wantedHeight()};
}

QSize CodeAskField::minimumSizeHint() const
{
    return {40, wantedHeight()};
}

void CodeAskField::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        Q_EMIT submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CodeAskField::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    Q_EMIT focusChanged(true);
}

void CodeAskField::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    Q_EMIT focusChanged(false);
}

void CodeAskField::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    follow();
}
