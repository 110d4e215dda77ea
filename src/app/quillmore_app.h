#pragma once

#include "root/app_model.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

class AppMenus;
class DesktopNotifications;
class DesktopSearchService;
class GlobalHotKey;
class MainWindowKeys;
class NoticeClicks;
class RootView;
class SingleInstance;
class TrayIcon;
class TrayPanel;

// The running application: the one model and everything around it: the
// main window, its menus, the key watcher, the tray icon with its panel, and
// the answer to another launch. It brings the main window forward whenever the model asks,
// quits after the last window closes only when the tray icon is off (or
// there is no tray), and shuts the model down when the application quits.
//
// Made once, after the QApplication; GUI thread.
class QuillmoreApp final : public QObject {
    Q_OBJECT
public:
    explicit QuillmoreApp(AppModel::Setup setup = {}, QObject* parent = nullptr);
    ~QuillmoreApp() override;

    AppModel& model() { return *m_model; }
    RootView& window() const { return *m_window; }
    AppMenus& menus() const { return *m_menus; }
    TrayIcon& tray() const { return *m_tray; }
    // Made on first use.
    TrayPanel& trayPanel();
    // The desktop's notification service, which the notifier posts to.
    DesktopNotifications& desktopNotifications() const { return *m_desktopNotifications; }

    // Shows the main window (unless `showWindow` is false: started for the
    // desktop's search, the window waits to be asked for) and starts the
    // model (once; later calls only show).
    void start(bool showWindow = true);
    // The desktop's hooks: the global hot key this desktop offers and the
    // desktop search providers on the session bus.
    void startDesktopServices();
    // Brings the main window forward (unless every link is a command's
    // request, which does so once it is accepted) and opens each link of the
    // application's own schemes: a command's request ("_cli") goes to the
    // command requests, the others to the opener; other links are ignored.
    // The raise request alone does what the global hot key does.
    void openLinks(const QList<QUrl>& urls);
    // What `quillmore --raise` hands to the running instance.
    static QUrl raiseRequest();
    // Answers the launches that reach `instance`: their links open here.
    void answer(SingleInstance& instance);

    // The links among the program's arguments (anything with a scheme; the
    // application's own schemes only in lower case).
    static QList<QUrl> linksIn(const QStringList& arguments);

private:
    void followQuitPolicy();
    // The desktop's global menu bar, where there is one, takes the window's menu.
    void offerMenuBar();
    void hideTrayPanel();

    std::unique_ptr<AppModel> m_model;
    RootView* m_window;
    AppMenus* m_menus;
    MainWindowKeys* m_keys;
    TrayIcon* m_tray;
    TrayPanel* m_trayPanel = nullptr;
    DesktopNotifications* m_desktopNotifications;
    NoticeClicks* m_noticeClicks;
    std::unique_ptr<GlobalHotKey> m_hotKey;
    std::unique_ptr<DesktopSearchService> m_searchService;
};
