#include "app/quillmore_app.h"

#include "app/app_menus.h"
#include "app/main_window.h"
#include "app/main_window_keys.h"
#include "app/quit_policy.h"
#include "app/root_view.h"
#include "app/single_instance.h"
#include "app/tray_icon.h"
#include "app/tray_panel.h"
#include "core/spawn.h"
#include "platform/defaults.h"
#include "ui/inbox/menu_bar_content.h"

#include <QApplication>
#include <QSystemTrayIcon>

QuillmoreApp::QuillmoreApp(AppModel::Setup setup, QObject* parent)
    : QObject(parent)
    , m_model(std::make_unique<AppModel>(std::move(setup)))
    , m_window(new RootView(*m_model))
    , m_menus(new AppMenus(*m_model, m_window))
    , m_keys(new MainWindowKeys(*m_model, this))
    , m_tray(new TrayIcon(m_model->inbox(), m_model->clock(), this))
    , m_trayPanel(new TrayPanel(new MenuBarContent(m_model->inbox(), m_model->session(), m_model->repositories(),
          m_model->navigation(), m_model->clock(),
          MenuBarContent::ShellActions {
              .search = [this] { openSearch(); },
              .refresh =
                  [this] {
                      spawn(m_model->syncAndRefreshWaiting(), m_model.get(), QStringLiteral("refreshing from the tray"));
                  },
              .quit = [] { QApplication::quit(); },
          })))
{
    qApp->installEventFilter(m_keys);
    connect(&m_model->navigation(), &Navigation::mainWindowWanted, this, [] { bringMainWindowForward(); });
    connect(&m_model->navigation(), &Navigation::showcaseWindowWanted, m_window, &RootView::takeShowcaseSize);
    connect(m_tray, &TrayIcon::panelRequested, m_trayPanel, &TrayPanel::toggleBeside);
    connect(m_tray, &TrayIcon::openWindowRequested, this, [this] {
        m_trayPanel->hide();
        bringMainWindowForward();
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_model->shutDown(); });
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String("menuBarIcon"))
            followQuitPolicy();
    });
    followQuitPolicy();
}

QuillmoreApp::~QuillmoreApp()
{
    qApp->removeEventFilter(m_keys);
    delete m_trayPanel;
    // Hidden while whole: the views that react to being hidden (a page
    // clearing what is on screen) would otherwise do so half destroyed.
    m_window->hide();
    delete m_window;
}

void QuillmoreApp::start()
{
    m_window->show();
    m_model->updates().start();
    spawn(m_model->start(), m_model.get(), QStringLiteral("starting up"));
}

void QuillmoreApp::openLinks(const QList<QUrl>& urls)
{
    bringMainWindowForward();
    for (const QUrl& url : urls)
        m_model->opener().handleAppURL(url);
}

void QuillmoreApp::answer(SingleInstance& instance)
{
    connect(&instance, &SingleInstance::activated, this, &QuillmoreApp::openLinks);
}

QList<QUrl> QuillmoreApp::linksIn(const QStringList& arguments)
{
    QList<QUrl> links;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments[i], QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty() && arguments[i].contains(QLatin1String("://")))
            links.append(url);
    }
    return links;
}

void QuillmoreApp::openSearch()
{
    bringMainWindowForward();
    if (m_model->session().phase().kind != Session::Phase::Kind::ready || m_model->navigation().showWelcome())
        return;
    m_model->overlays().setDropdown(nullptr);
    m_model->overlays().setShowSearch(true);
}

void QuillmoreApp::followQuitPolicy()
{
    // Without a tray, nothing would bring a hidden window back.
    QApplication::setQuitOnLastWindowClosed(!QSystemTrayIcon::isSystemTrayAvailable()
                                            || quitsAfterLastWindowClosed(Defaults::shared()));
}
