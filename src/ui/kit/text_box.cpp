/*
 * Checks the source both when asked whether it can be inserted and on insertion, so a null or
 * formatless one does not reach the base class.
 */
#include "ui/kit/text_box.h"

#include <QMimeData>

namespace {

bool holdsSomething(const QMimeData* source) { return source && !source->formats().isEmpty(); }

}

TextBox::TextBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

bool TextBox::canInsertFromMimeData(const QMimeData* source) const
{
    return holdsSomething(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TextBox::insertFromMimeData(const QMimeData* source)
{
    if (holdsSomething(source))
        QPlainTextEdit::insertFromMimeData(source);
}
