/*
 * Turns a selection that covers the whole text of the focused field into a caret at the text's
 * end, for single-line, plain and rich fields alike.
 */
#include "ui/missions/collapse_full_selection.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace {

void collapse(QTextCursor cursor, const std::function<void(const QTextCursor&)>& apply)
{
    // The count includes the document's closing paragraph mark: "abc" counts 4, so its last
    // position is 3. An empty document gives 0 and is left alone.
    const int length = cursor.document()->characterCount() - 1;
    if (length <= 0 || cursor.selectionStart() != 0 || cursor.selectionEnd() != length)
        return;
    cursor.movePosition(QTextCursor::End);
    apply(cursor);
}

}

void collapseFullSelection()
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return;
    if (auto* line = qobject_cast<QLineEdit*>(focused)) {
        if (!line->text().isEmpty() && line->selectedText().size() == line->text().size())
            line->setCursorPosition(int(line->text().size()));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focused)) {
        collapse(plain->textCursor(), [plain](const QTextCursor& c) { plain->setTextCursor(c); });
    } else if (auto* rich = qobject_cast<QTextEdit*>(focused)) {
        collapse(rich->textCursor(), [rich](const QTextCursor& c) { rich->setTextCursor(c); });
    }
}
