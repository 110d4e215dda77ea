/*
 * Decides from a click's position whether text editing in a window ends. The focused editor is
 * checked first, then the open overlays, then the widget under the point with its ancestors, and
 * last the marked typing boxes, which are known by a dynamic property. A click that passes all of
 * these queues the loss of focus.
 */
#include "ui/kit/typing_box_area.h"

#include "model/overlays.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace {

const char* const typingBoxProperty = "quillmoreTypingBox";

bool isTypingBox(const QWidget* widget) { return widget->property(typingBoxProperty).toBool(); }

}

void TypingBoxArea::mark(QWidget* box) { box->setProperty(typingBoxProperty, true); }

bool TypingBoxArea::containsPoint(const QWidget* window, const QPoint& point)
{
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (const QWidget* child : children) {
        // Tested by rectangle and not by the widget hit, so the gaps between a box's buttons count
        // as inside.
        if (isTypingBox(child) && child->isVisible()
            && QRect(child->mapTo(window, QPoint(0, 0)), child->size()).contains(point))
            return true;
    }
    return false;
}

bool isTextEditor(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

void endTypingOnOutsideClick(QWidget* window, const QPoint& point, const Overlays& overlays)
{
    QWidget* editor = window->focusWidget();
    if (!editor || !isTextEditor(editor))
        return;
    if (overlays.showSearch() || overlays.dropdown() || overlays.showNewRepo() || overlays.showFeedback()
        || overlays.formShowing() || overlays.confirm())
        return;
    // childAt() gives the innermost widget, which for a text edit is its viewport, so the walk
    // climbs through the parents to reach the editor.
    QWidget* hit = window->childAt(point);
    for (QWidget* on = hit; on; on = on->parentWidget()) {
        if (on == editor || isTextEditor(on))
            return;
    }
    if (TypingBoxArea::containsPoint(window, point))
        return;
    // Waits for the event loop, so the click may first move the focus or delete the editor; the
    // guarded pointer and the second focus check cover both.
    QTimer::singleShot(0, window, [window, editor = QPointer<QWidget>(editor)] {
        if (editor && window->focusWidget() == editor)
            editor->clearFocus();
    });
}
