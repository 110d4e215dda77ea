#include "app/main_window_keys.h"

#include "app/typing_box_area.h"
#include "model/app_model.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

MainWindowKeys::MainWindowKeys(AppModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
}

bool MainWindowKeys::isUndoKey(const UndoKey& press)
{
    return press.section != AppSection::inbox && press.undoOffered && !press.overlayShowing
        && !(press.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && press.key == Qt::Key_Z
        && !press.typing;
}

bool MainWindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    // A click reaches the window system's window once, before any widget.
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() != Qt::LeftButton)
            return false;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowHandle() == watched)
                endTypingOnOutsideClick(window, click->position().toPoint(), m_model.overlays());
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // A key press is offered to the focused widget (or the window without
    // one) and then to its parents: act on the first offer only.
    QWidget* focus = QApplication::focusWidget();
    auto* widget = static_cast<QWidget*>(watched);
    if (focus ? widget != focus : !widget->isWindow())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    Overlays& overlays = m_model.overlays();
    const UndoKey press {.section = m_model.navigation().section(),
        .undoOffered = bool(overlays.toastUndo()),
        .overlayShowing = overlays.overlayShowing(),
        .modifiers = key->modifiers(),
        .key = key->key(),
        .typing = focus && isTextEditor(focus)};
    if (!isUndoKey(press))
        return false;
    const std::function<void()> undo = overlays.toastUndo();
    if (undo) {
        overlays.dismissToast();
        undo();
    }
    return true;
}
