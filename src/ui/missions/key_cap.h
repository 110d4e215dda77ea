#pragma once

#include <QString>

class QWidget;

// A key's name on a faint rounded cap, 20 points high, in small grey type:
// "esc", "Ctrl", "↵". `width`: fixed; otherwise 6 points either side of the name.
// A hint only: it takes no clicks.
QWidget* keyCap(const QString& key, int width = 0);
