#pragma once

#include <functional>

class QWidget;

// The application's main windows: top-level widgets whose objectName begins
// with "main".

// The first main window, a shown one before a closed (hidden) one; none
// without one. GUI thread.
QWidget* findMainWindow();

// Restores, shows, raises and activates the main window findMainWindow gives;
// without one, calls `openMainWindow` when given and activates the window it
// made. The shell connects it to Navigation::mainWindowWanted. GUI thread.
void bringMainWindowForward(const std::function<void()>& openMainWindow = {});
