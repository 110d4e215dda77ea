#pragma once

#include <QShortcut>

// A key of one screen, live wherever its window has the keyboard, except
// while something covers the screen: the search palette, a sheet or a form
// holding the keyboard elsewhere, an open dropdown or a confirmation card.
// Then the key goes on to what covers the screen (Escape closes the palette
// rather than moving the screen behind it). GUI thread only.
class ScreenShortcut final : public QShortcut {
    Q_OBJECT
public:
    ScreenShortcut(const QKeySequence& keys, QWidget* screen);

    // Whether something over the window holds the keys of `screen` now.
    static bool covered(const QWidget* screen);

protected:
    bool event(QEvent* event) override;
};
