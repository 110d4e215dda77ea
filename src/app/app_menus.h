#pragma once

#include <QList>
#include <QObject>

#include <functional>

class AppModel;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The application's menus and their keyboard commands: the application menu
// ("Check for Updates…", "Settings…", "Quit Quillmore"), File (closing the
// window, "New Repository on GitHub…", "New Issue…", "New Pull Request…"),
// View (text size), Window (minimise), Go (sections, refresh, repository
// switch, list tabs, sidebar, missions panel, the repository's web page) and
// Help ("Quillmore Tour", "Keyboard Shortcuts", "Documentation", "What's
// New", "Send Feedback…", "Welcome to Quillmore"), with the keys of
// ShellShortcuts where it names them. Every command that shows a screen turns
// the welcome screen off first.
//
// Every action is also added to the window, so its shortcut works whether or
// not the desktop shows a menu bar. The window's top bar opens the same menus
// from a button of its own (windowMenu) until offerMenuBar() finds the
// desktop's global menu bar; without one the bar stays hidden. Titles,
// enabled states and the missions items follow the model at once. GUI
// thread; the model outlives the menus.
class AppMenus final : public QObject {
    Q_OBJECT
public:
    AppMenus(AppModel& model, QWidget* window);

    // Makes the menu bar with every menu; true when it is the desktop's global
    // one, and then the window's menu is gone. Asking the desktop takes a
    // round trip on the session bus and the bar's own pictures, which the
    // window's first frame need not wait for. Once.
    bool offerMenuBar();
    // None before offerMenuBar().
    QMenuBar* menuBar() const { return m_bar; }
    // Every menu as one menu, for the window to open where the desktop shows
    // no menu bar; none once offerMenuBar() found one.
    QMenu* windowMenu() const { return m_windowMenu; }
    // The Go menu, for a test that reads its items.
    QMenu* goMenu() const { return m_go; }
    // The action titled `text` (exactly) in any menu; none without one.
    QAction* action(const QString& text) const;

private:
    QMenu* addMenu(const QString& title);
    QAction* add(QMenu* menu, const QString& text, const QKeySequence& shortcut, std::function<void()> run);
    void refresh();

    AppModel& m_model;
    QWidget* m_window;
    QMenuBar* m_bar = nullptr;
    QList<QMenu*> m_menus;
    QMenu* m_go = nullptr;
    QMenu* m_windowMenu = nullptr;
    QList<QAction*> m_sectionItems;
    QAction* m_sidebar = nullptr;
    QAction* m_missionPanel = nullptr;
    QAction* m_newMission = nullptr;
    QAction* m_newIssue = nullptr;
    QAction* m_newPull = nullptr;
};
