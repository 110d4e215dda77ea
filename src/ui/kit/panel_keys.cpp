/*
 * Filters key presses on the watched fields, picks an action for each, and swallows the press only
 * when there is one to run.
 */
#include "ui/kit/panel_keys.h"

#include <QKeyEvent>
#include <QWidget>

PanelKeys::PanelKeys(Actions actions, QObject* parent)
    : QObject(parent)
    , m_actions(std::move(actions))
{
}

void PanelKeys::watch(QWidget* field, std::function<void()> onReturn)
{
    field->installEventFilter(this);
    if (onReturn)
        m_returns.insert(field, std::move(onReturn));
}

bool PanelKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter on the number pad carries the keypad modifier, which would otherwise stop it from
    // counting as a plain Return. Submitting only asks that Ctrl is among the keys held.
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    // A copy: the action may close the panel, and this filter with it.
    std::function<void()> action;
    if (key->key() == Qt::Key_Escape)
        action = m_actions.escape;
    else if (enter && held.testFlag(Qt::ControlModifier))
        action = m_actions.submit;
    else if (enter && held == Qt::NoModifier)
        action = m_returns.value(watched);
    // Empty when the key has no action or the field no Return of its own.
    if (!action)
        return QObject::eventFilter(watched, event);
    action();
    return true;
}
