#pragma once

#include <QWidget>

#include <functional>

class Inbox;
class MenuBarList;
class ModelClock;
class Navigation;
class Repositories;
class Session;

// What the tray's panel shows: the menu-bar list of the waiting items (none
// until the inbox over all repositories has loaded) on the panel's dark
// ground, 380 points wide, with the actions that lead into the main window.
// Opening an item shows it selected on the inbox's tab `all`; "show all"
// shows that tab; both, and bringing the window, first hide the panel (its
// window) and then ask for the main window (Navigation::bringMainWindowForward).
//
// The tray makes it with these state objects and the shell's own actions:
// `search` (the global search key's action), `refresh` and `quit`. The state
// objects outlive it. GUI thread only.
class MenuBarContent : public QWidget {
    Q_OBJECT
public:
    struct ShellActions {
        std::function<void()> search;
        std::function<void()> refresh;
        std::function<void()> quit;
    };

    MenuBarContent(Inbox& inbox, Session& session, Repositories& repositories, Navigation& navigation,
        ModelClock& clock, ShellActions actions, QWidget* parent = nullptr);

    MenuBarList* list() const { return m_list; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void closePanel();
    void bringMainWindow();
    void refreshItems();

    Inbox& m_inbox;
    Navigation& m_navigation;
    MenuBarList* m_list;
};
