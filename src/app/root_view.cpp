/*
 * Builds the window's lasting layers once and swaps the screen beneath them as start-up and the
 * welcome request change. Phase changes, welcome changes and the first show event lead to
 * showScreen(), which compares the wanted state with the widgets that exist and makes or deletes
 * only what differs. It then has placeLayers() restore geometry and stacking, which resizing does
 * too. The screens are held in guarded pointers, so deleting one also clears its member, and the
 * null checks rely on that.
 */
#include "app/root_view.h"

#include "app/main_view.h"
#include "app/toast_view.h"
#include "app/window_frame.h"
#include "root/app_model.h"
#include "onboarding/tour.h"
#include "onboarding/welcome.h"
#include "platform/defaults.h"
#include "ui/kit/bind.h"
#include "ui/kit/grain.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/palette.h"
#include "ui/onboarding/tour_layer.h"
#include "ui/onboarding/welcome_screen.h"
#include "ui/shell/loading_screen.h"
#include "ui/shell/top_bar.h"
#include "ui/shell/window_controls.h"
#include "ui/shell/window_drag_area.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int titleStrip = 42;
constexpr int buttonsInset = 16;
constexpr double grainStrength = 0.08;
const QString welcomedKey = QStringLiteral("welcomed");

}

RootView::RootView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Quillmore"));
    new WindowFrame(this);
    // A first window never opens larger than the screen's free area, nor below the minimum.
    const QScreen* on = screen();
    // The minimum is applied last, so it wins on a screen smaller than itself. With a free area of
    // 1280 × 770, the default 1320 × 810 becomes 1280 × 770, unless the minimum is larger. The
    // window is still hidden, so its resize event waits until it is shown and placeLayers() does
    // not run before the layers below exist.
    resize(
        on ? defaultSize.boundedTo(on->availableGeometry().size()).expandedTo(WindowFrame::minimumSize) : defaultSize);
    if (on)
        move(on->availableGeometry().center() - rect().center());
    Grain::prepare();
    Grain::follow(this);

    m_drag = new WindowDragArea(this);
    m_controls = new WindowControls(this);
    m_toast = new ToastView(model.overlays(), this);
    m_tour = new TourLayer(model.tour(), this);
    m_overlays = new OverlayLayer(this, model.overlays(), model.clock());
    m_welcome = new Welcome({.session = model.session(),
                                .repositories = model.repositories(),
                                .navigation = model.navigation(),
                                .overlays = model.overlays(),
                                .inbox = model.inbox(),
                                .opener = model.opener(),
                                .missions = model.missions(),
                                .clock = model.clock(),
                                .defaults = Defaults::shared(),
                                .loginItem = model.loginItem()},
        this);
    // Leaving the welcome screen for the inbox shows the tour, once.
    connect(m_welcome, &Welcome::openedInbox, &model.tour(), &Tour::startTourOnce);
    // Set before the connections below, so this request makes no screen yet; the first
    // showScreen() reads it.
    if (!Defaults::shared().boolValue(welcomedKey))
        model.navigation().setShowWelcome(true);
    // The first screen is made as the window shows, or as the phase changes
    // before: a start with the inbox cache never makes the loading screen.
    connect(&model.session(), &Session::phaseChanged, this, [this] { showScreen(); });
    watch(this, model.navigation().changes(), Navigation::Change::showWelcome, [this] { showScreen(); });
}

void RootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Either screen may already exist, from a phase change before the first show or from an
    // earlier show of a window that was hidden since.
    if (!m_main && !m_loading)
        showScreen();
}

// Safe to call repeatedly: each branch acts only when the wanted widget is missing or an unwanted
// one exists. The main view and the loading screen replace each other, while the welcome screen
// only covers them.
void RootView::showScreen()
{
    const bool ready = m_model.session().phase().kind == Session::Phase::Kind::ready;
    if (ready && !m_main) {
        delete m_loading;
        m_main = new MainView(m_model, this);
        // Each main view is new and knows no menu, so the one kept by setWindowMenu() is handed
        // over again.
        if (m_windowMenu)
            m_main->topBar()->setWindowMenu(m_windowMenu);
        m_main->show();
    } else if (!ready && !m_loading) {
        delete m_main;
        m_loading = new LoadingScreen(m_model.session(), this);
        // Queued, so the quit runs from the event loop after the loading screen has finished
        // sending its signal.
        connect(m_loading, &LoadingScreen::quitRequested, qApp, &QApplication::quit, Qt::QueuedConnection);
        m_loading->show();
    }
    // A failed start-up shows its fix in place of a pending welcome, which
    // comes back once a retry gets the start-up going again.
    const bool failed = m_model.session().phase().kind == Session::Phase::Kind::failed;
    const bool welcome = m_model.navigation().showWelcome() && !failed;
    if (welcome && !m_welcomeScreen) {
        // Each showing starts at the first slide, after a failed start too.
        m_welcome->setStep(0);
        m_welcomeScreen = new WelcomeScreen(*m_welcome, this);
        m_welcomeScreen->show();
    } else if (!welcome) {
        delete m_welcomeScreen;
    }
    // The covered screen is hidden, not deleted, so it keeps its state until the welcome screen
    // goes. The one deleted above is null here and is skipped.
    for (QWidget* behind : {static_cast<QWidget*>(m_main), static_cast<QWidget*>(m_loading)}) {
        if (behind)
            behind->setVisible(!welcome);
    }
    m_drag->setVisible(!ready || welcome);
    // A widget just made lies on top of its siblings, so the stacking is restored after every
    // change.
    placeLayers();
    // This method also runs when only the welcome request changes. Comparing with the previous
    // value lets becameReady() run once per change to ready, and again after a phase that was not
    // ready.
    if (ready && !m_ready)
        becameReady();
    m_ready = ready;
}

void RootView::becameReady()
{
    Defaults& defaults = Defaults::shared();
    // Read before the key is written, or the first launch would pass for a later one.
    const bool firstLaunch = !defaults.boolValue(welcomedKey);
    if (firstLaunch)
        defaults.set(welcomedKey, true);
    m_model.whatsNew().check(firstLaunch);
}

void RootView::setWindowMenu(QMenu* menu)
{
    m_windowMenu = menu;
    if (m_main)
        m_main->topBar()->setWindowMenu(menu);
}

void RootView::placeLayers()
{
    QWidget* screen = m_main ? static_cast<QWidget*>(m_main) : m_loading;
    // The first resize event comes ahead of the show event, so there may be no screen yet.
    if (screen) {
        screen->setGeometry(rect());
        screen->lower();
    }
    if (m_welcomeScreen) {
        m_welcomeScreen->setGeometry(rect());
        m_welcomeScreen->stackUnder(m_drag);
    }
    m_drag->setGeometry(0, 0, width(), titleStrip);
    // From here on each raise() puts its widget above those raised before, so the order of these
    // calls is the stacking order; the overlay layer must stay last.
    m_drag->raise();
    const QSize buttons = m_controls->size();
    // Centres the buttons in the strip's height: buttons 14 high in a strip of 42 start at y = 14.
    m_controls->setGeometry(buttonsInset, (titleStrip - buttons.height()) / 2, buttons.width(), buttons.height());
    m_controls->raise();
    m_toast->place();
    m_toast->raise();
    m_tour->place();
    m_overlays->raise();
}

void RootView::takeShowcaseSize()
{
    resize(1200, 733);
    if (const QScreen* on = screen())
        move(on->availableGeometry().center() - rect().center());
}

void RootView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Grain::fill(painter, rect(), m_model.session().isShowcase() ? Palette::sheet : Palette::windowBase, grainStrength);
}

void RootView::resizeEvent(QResizeEvent*) { placeLayers(); }
