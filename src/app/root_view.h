#pragma once

#include "app/main_view.h"
#include "ui/onboarding/welcome_screen.h"
#include "ui/shell/loading_screen.h"

#include <QPointer>
#include <QWidget>

class AppModel;
class OverlayLayer;
class QMenu;
class ToastView;
class TourLayer;
class Welcome;
class WindowControls;
class WindowDragArea;

// The main window: a frameless top-level widget (objectName "main") that
// draws its own backdrop (the translucent base colour with grain; opaque in
// showcase mode) and shows the loading screen until the session is ready,
// then the main view; a failed start-up shows the loading screen with its
// failure again. While the navigation's showWelcome holds and start-up has
// not failed, the welcome screen shows in place of either, start-up running
// behind it; a failure's screen takes its place until a retry. It is set
// when the window is made for someone not yet welcomed. Above the screen lie, bottom to top, the drag strip (only
// while the main view is not shown; the top bar carries its own), the
// window's buttons, the toast, the guided tour, and the overlay layer
// (dropdown, tip, confirmation card), which stays above the tour so that the
// tour's own tip, and a menu opened through its dim, can be read. Each time start-up becomes ready it runs the
// what's-new check; the first ready start-up ever marks the user welcomed
// ("welcomed"), and that one shows no card.
//
// Closing it hides it; the application decides whether that quits. GUI
// thread; the model outlives the window.
class RootView final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize defaultSize{1320, 810};

    explicit RootView(AppModel& model, QWidget* parent = nullptr);

    // The screen of the start-up phase: one of these is set, the other none.
    LoadingScreen* loadingScreen() const { return m_loading; }
    MainView* mainView() const { return m_main; }
    // The welcome screen while it shows, else none; and its state, which
    // lives as long as the window (openedInbox: the user left it for the inbox).
    WelcomeScreen* welcomeScreen() const { return m_welcomeScreen; }
    Welcome& welcome() const { return *m_welcome; }
    WindowDragArea* dragStrip() const { return m_drag; }
    ToastView* toast() const { return m_toast; }
    OverlayLayer* overlayLayer() const { return m_overlays; }
    TourLayer* tourLayer() const { return m_tour; }

    // Content size 1200 × 733, centred on the window's screen.
    void takeShowcaseSize();
    // The menu the main screen's top bar opens, where the desktop shows no
    // menu bar of its own; the menu outlives the window's screens.
    void setWindowMenu(QMenu* menu);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showScreen();
    void placeLayers();
    // Each time start-up becomes ready: the first time ever marks the user
    // welcomed, then the what's-new check runs.
    void becameReady();

    AppModel& m_model;
    QPointer<LoadingScreen> m_loading;
    QPointer<MainView> m_main;
    Welcome* m_welcome;
    QPointer<WelcomeScreen> m_welcomeScreen;
    WindowDragArea* m_drag;
    QPointer<QMenu> m_windowMenu;
    WindowControls* m_controls;
    ToastView* m_toast;
    TourLayer* m_tour;
    OverlayLayer* m_overlays;
    bool m_ready = false;
};
