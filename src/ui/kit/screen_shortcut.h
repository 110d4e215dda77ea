#pragma once

#include <QShortcut>

// A key of one screen, live wherever its window has the keyboard, except
// while something covers the screen: the search palette, a sheet or a form
// holding the keyboard elsewhere, an open dropdown or a confirmation card.
// Then the key goes on to what covers the screen (Escape closes the palette
// rather than moving the screen behind it). A focused button keeps the keys
// that press it (Return, Enter, Space) the same way. GUI thread only.
class ScreenShortcut final : public QShortcut {
    Q_OBJECT
public:
    ScreenShortcut(const QKeySequence& keys, QWidget* screen);

    // Whether something over the window holds the keys of `screen` now.
    static bool covered(const QWidget* screen);
    // Whether `key` presses the focused control: Return, Enter or Space, with
    // no modifier but the keypad's, on a button or a dropdown's anchor.
    static bool pressesFocusedButton(const QWidget* focus, int key, Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent* event) override;
};
