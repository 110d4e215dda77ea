#pragma once

#include "ui/shell/top_bar_layout.h"

#include <QWidget>

#include <functional>

class Dropdown;
class Inbox;
class MissionComposer;
class MissionList;
class Navigation;
class Notifications;
class Opener;
class Overlays;
class PlainButton;
class QBoxLayout;
class QMenu;
class Repositories;
class Session;
class ToolIcon;

// The bar along the top of the signed-in main window, 42 points high: a free
// strip of 86 points for the window buttons, the sidebar toggle and the
// repository picker, the search field, the section tabs (Inbox with the count
// of people waiting, Missions with its sign, Code, Changes) and the tools
// (notifications, settings, and the new-mission button or the missions-panel
// toggle). A drag strip lies behind everything, so the empty parts of the bar
// move the window.
//
// Everything it shows is read from the state objects and follows their
// changes; everything it does is a change of their properties or a call of
// their verbs. It binds Ctrl+K (search) itself; the keys its tips name
// (ShellShortcuts) are the menus'. The picker opens when the navigation's
// repoMenuRequest grows. GUI thread only; the sources outlive the bar.
class TopBar : public QWidget {
    Q_OBJECT
public:
    struct Sources {
        Session& session;
        Repositories& repositories;
        Navigation& navigation;
        Overlays& overlays;
        Inbox& inbox;
        Notifications& notifications;
        MissionList& missions;
        MissionComposer& composer;
        Opener& opener;
        // Makes the notifications panel each time the bell opens it.
        std::function<QWidget*()> notificationsPanel;
    };

    explicit TopBar(Sources sources, QWidget* parent = nullptr);

    // Where the field and tabs are now, from the measured cluster widths.
    TopBarLayout currentLayout() const;
    // A button at the bar's start that opens `menu`: the window's own menu
    // where the desktop shows no menu bar. None takes the button away.
    void setWindowMenu(QMenu* menu);

    QSize sizeHint() const override { return {1320, 42}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeLeft();
    QWidget* makeSearch();
    QWidget* makeTabs();
    QWidget* makeTools();
    void refreshTabs();
    void refreshMissionsButton();
    void relayout();

    Sources m_sources;
    QWidget* m_drag;
    QWidget* m_left;
    QBoxLayout* m_leftRow = nullptr;
    QWidget* m_search;
    QWidget* m_tabs;
    QWidget* m_tools;
    ToolIcon* m_missionsButton = nullptr;
    ToolIcon* m_windowMenuButton = nullptr;
    Dropdown* m_picker = nullptr;
};
