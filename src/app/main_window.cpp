/*
 * Looks the main window up afresh among Qt's top-level widgets at each call, so no stored pointer
 * can go stale; bringing it forward therefore searches a second time once the opener has run.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QWidget>

QWidget* findMainWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (bool visible : {true, false}) {
        for (QWidget* window : windows) {
            if (window->isVisible() == visible && window->objectName().startsWith(QLatin1String("main")))
                return window;
        }
    }
    return nullptr;
}

void bringMainWindowForward(const std::function<void()>& openMainWindow)
{
    QWidget* window = findMainWindow();
    if (!window && openMainWindow) {
        openMainWindow();
        window = findMainWindow();
    }
    if (!window)
        return;
    // show() alone would leave a minimized window minimized.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
}
