/*
 * Decides, each time the key arrives, whether the screen's shortcut fires or the key goes back to
 * the widgets. event() asks covered() and pressesFocusedButton(); if either holds, it sends the
 * key by hand as a press and a release.
 */
#include "ui/kit/screen_shortcut.h"

#include "model/overlays.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/overlay_layer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

ScreenShortcut::ScreenShortcut(const QKeySequence& keys, QWidget* screen)
    : QShortcut(keys, screen)
{
}

bool ScreenShortcut::covered(const QWidget* screen)
{
    const OverlayLayer* layer = OverlayLayer::of(screen);
    if (!layer)
        return false;
    const Overlays& overlays = layer->state();
    // These two take the keys wherever the focus is; other overlays only while it lies outside
    // `screen` or nowhere.
    if (overlays.dropdown() || overlays.confirm())
        return true;
    const QWidget* focus = QApplication::focusWidget();
    return overlays.overlayShowing() && !(focus && screen->isAncestorOf(focus));
}

bool ScreenShortcut::pressesFocusedButton(const QWidget* focus, int key, Qt::KeyboardModifiers modifiers)
{
    const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    return press && focus && !(modifiers & ~Qt::KeypadModifier) && focus->isVisible()
        && (qobject_cast<const QAbstractButton*>(focus) || qobject_cast<const DropAnchor*>(focus));
}

bool ScreenShortcut::event(QEvent* event)
{
    QWidget* screen = qobject_cast<QWidget*>(parent());
    if (event->type() != QEvent::Shortcut || !screen)
        return QShortcut::event(event);
    const QKeyCombination keys = key()[0];
    const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers();
    if (!covered(screen) && !pressesFocusedButton(QApplication::focusWidget(), keys.key(), modifiers))
        return QShortcut::event(event);
    // The key was taken from the focus widget as a shortcut: hand it back.
    QString text;
    // Text fields insert an event's text, so it is made anew: Key_J gives "j". Escape and Space
    // are set apart because QKeySequence would spell out their names. Arrows, function keys and
    // combinations with Ctrl go without text.
    if (keys.key() == Qt::Key_Escape)
        text = QStringLiteral("\x1b");
    else if (keys.key() == Qt::Key_Space)
        text = QStringLiteral(" ");
    else if (!(modifiers & ~Qt::ShiftModifier) && keys.key() < Qt::Key_Escape)
        text = QKeySequence(keys.key()).toString().toLower();
    // With no focus widget the window itself gets the key.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : screen->window();
    // A key sent by hand is offered to the shortcuts first: off meanwhile, so
    // that this one doesn't take it again.
    setEnabled(false);
    QKeyEvent press(QEvent::KeyPress, keys.key(), modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, keys.key(), modifiers, text);
    QApplication::sendEvent(target, &release);
    // Only after the release, which is sent by hand as well.
    setEnabled(true);
    return true;
}
