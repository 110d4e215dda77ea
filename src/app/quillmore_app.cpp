/*
 * Owns the model and the window, connects them to tray, notifications and links, and starts the
 * rest around the first painted frame. The constructor only builds and connects; start() sets the
 * model going and shows the window if asked. Requests from the tray, the navigation and opened
 * links meet in bringMainWindowForward, with the tray panel hidden first where it could be open.
 * The destructor takes down the panel and the window while the model they use still lives.
 */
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
#include "desktop/notice_clicks.h"
#include "platform/desktop_notifications.h"
#include "desktop/desktop_search_service.h"
#include "platform/global_hot_key.h"
#include "platform/defaults.h"
#include "platform/reduce_motion.h"
#include "ui/inbox/menu_bar_content.h"
#include "ui/kit/after_first_paint.h"

#include <QApplication>
#include <QDBusConnection>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>

namespace {

bool isAppScheme(const QUrl& url)
{
    return url.scheme() == QLatin1String("quillmore") || url.scheme() == QLatin1String("quillmore-dev");
}

// The window, made while the inbox cache is read beside it.
RootView* windowBesideCacheRead(AppModel& model)
{
    model.readInboxCacheAhead();
    return new RootView(model);
}

// How long after the first frame the services start.
constexpr int afterFrameMs = 100;

}

// Members are initialised in the order the class declares them, so m_model must be declared before
// those built from it, and m_window before m_menus.
QuillmoreApp::QuillmoreApp(AppModel::Setup setup, QObject* parent)
    : QObject(parent)
    , m_model(std::make_unique<AppModel>(std::move(setup)))
    , m_window(windowBesideCacheRead(*m_model))
    , m_menus(new AppMenus(*m_model, m_window))
    , m_keys(new MainWindowKeys(*m_model, this))
    , m_tray(new TrayIcon(m_model->inbox(), m_model->clock(), this))
    , m_desktopNotifications(new DesktopNotifications(this))
    , m_noticeClicks(new NoticeClicks(m_model->navigation(), m_model->repositories(), m_model->notifications(),
          m_model->missions(), m_model->opener(), this))
{
    // Installed on the application, the filter sees events before the objects they are meant for.
    qApp->installEventFilter(m_keys);
    if (QMenu* menu = m_menus->windowMenu())
        m_window->setWindowMenu(menu);
    // The tray's panel closes whenever the main window is wanted.
    connect(&m_model->navigation(), &Navigation::mainWindowWanted, this, [this] {
        hideTrayPanel();
        bringMainWindowForward();
    });
    connect(&m_model->navigation(), &Navigation::showcaseWindowWanted, m_window, &RootView::takeShowcaseSize);
    connect(m_tray, &TrayIcon::panelRequested, this, [this](const QRect& icon) { trayPanel().toggleBeside(icon); });
    connect(m_tray, &TrayIcon::openWindowRequested, this, [this] {
        hideTrayPanel();
        bringMainWindowForward();
    });
    Notifier& notifier = m_model->notifier();
    connect(&notifier, &Notifier::posted, m_desktopNotifications, &DesktopNotifications::post);
    connect(m_desktopNotifications, &DesktopNotifications::clicked, m_noticeClicks, &NoticeClicks::open);
    // The signal only says that something changed; the value is asked for when it arrives.
    connect(m_desktopNotifications, &DesktopNotifications::availableChanged, &notifier,
        [this, &notifier] { notifier.setAvailable(m_desktopNotifications->available()); });
    // Shuts the model down as the event loop ends, while the window and the services are still
    // whole.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_model->shutDown(); });
    // A change of the icon's setting takes effect on quitting at once, without a restart.
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String("menuBarIcon"))
            followQuitPolicy();
    });
    followQuitPolicy();
}

QuillmoreApp::~QuillmoreApp()
{
    // Removed first, so that events sent while the window is torn down no longer reach a filter
    // that reads the model.
    qApp->removeEventFilter(m_keys);
    delete m_trayPanel;
    // Hidden while whole: the views that react to being hidden (a page
    // clearing what is on screen) would otherwise do so half destroyed.
    m_window->hide();
    // Deleted here and not left to the members' destruction, since its views refer to the model.
    delete m_window;
}

void QuillmoreApp::start(bool showWindow)
{
    // First, so that a window shown with the inbox cache opens on it.
    if (showWindow)
        m_model->waitForFirstFrame();
    spawn(m_model->start(), m_model.get(), QStringLiteral("starting up"));
    // The services may start after a delay, so the model and the tray are held by guarded pointers
    // and tested when the time comes.
    const auto startServices = [model = QPointer<AppModel>(m_model.get()), tray = QPointer<TrayIcon>(m_tray)] {
        ReduceMotion::shared().askDesktop(QDBusConnection::sessionBus());
        if (tray)
            tray->start();
        if (!model)
            return;
        model->switches().start();
        model->gitHubStatus().start();
        model->updates().start();
    };
    // Without a window there is no first paint to wait for, so both steps run at once.
    if (!showWindow) {
        offerMenuBar();
        startServices();
        return;
    }
    // Nothing of theirs shows in the first frame: they start once it is painted.
    new AfterFirstPaint(m_window, afterFrameMs, startServices);
    // Nor does it wait for a child process.
    new AfterFirstPaint(m_window, 0, [this] {
        // Answers the waitForFirstFrame() above; the two belong together and are called only when
        // a window is shown.
        m_model->firstFrameShown();
        offerMenuBar();
    });
    // Shown last, when both waiters for the first paint are in place.
    m_window->show();
}

TrayPanel& QuillmoreApp::trayPanel()
{
    // Made when first wanted: nothing of it shows in the window's first frame.
    if (!m_trayPanel) {
        m_trayPanel = new TrayPanel(new MenuBarContent(m_model->inbox(), m_model->session(), m_model->repositories(),
            m_model->navigation(), m_model->clock(),
            MenuBarContent::ShellActions{
                .search =
                    [this] {
                        // The panel goes away before the search is asked for, so that it does not
                        // stay over it.
                        hideTrayPanel();
                        m_model->searchHotKey().press();
                    },
                .refresh =
                    [this] {
                        spawn(m_model->syncAndRefreshWaiting(), m_model.get(),
                            QStringLiteral("refreshing from the tray"));
                    },
                .quit = [] { QApplication::quit(); },
            }));
    }
    return *m_trayPanel;
}

void QuillmoreApp::hideTrayPanel()
{
    if (m_trayPanel)
        m_trayPanel->hide();
}

void QuillmoreApp::offerMenuBar()
{
    // Once the menu bar offer succeeds, the window gives up the menu it was handed in the
    // constructor.
    if (m_menus->offerMenuBar())
        m_window->setWindowMenu(nullptr);
}

void QuillmoreApp::startDesktopServices()
{
    m_hotKey = GlobalHotKey::forThisDesktop();
    // The model gets a plain pointer; m_hotKey keeps the ownership and must live as long as the
    // pointer is used.
    m_model->searchHotKey().setKey(m_hotKey.get());
    m_searchService = std::make_unique<DesktopSearchService>(m_model->desktopSearch(), QDBusConnection::sessionBus());
}

// Recognised in openLinks by equality with the whole list, and answered there like a press of the
// search hot key.
QUrl QuillmoreApp::raiseRequest() { return QUrl(QStringLiteral("quillmore://_raise")); }

void QuillmoreApp::openLinks(const QList<QUrl>& urls)
{
    if (urls == QList<QUrl>{raiseRequest()}) {
        m_model->searchHotKey().press();
        return;
    }
    // A command's request raises the window itself, only once it was accepted.
    const bool onlyRequests = !urls.isEmpty() && std::all_of(urls.cbegin(), urls.cend(), [](const QUrl& url) {
        return url.host(QUrl::FullyEncoded) == QLatin1String("_cli") && isAppScheme(url);
    });
    if (!onlyRequests)
        bringMainWindowForward();
    for (const QUrl& url : urls) {
        // Tested again for each link, because a list may mix both kinds: the window then comes
        // forward and each link still goes to its own handler.
        if (url.host(QUrl::FullyEncoded) == QLatin1String("_cli") && isAppScheme(url))
            m_model->commandRequests().handleCommandURL(url);
        else
            m_model->opener().handleAppURL(url);
    }
}

void QuillmoreApp::answer(SingleInstance& instance)
{
    connect(&instance, &SingleInstance::activated, this, &QuillmoreApp::openLinks);
}

QList<QUrl> QuillmoreApp::linksIn(const QStringList& arguments)
{
    QList<QUrl> links;
    // The first argument is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments[i], QUrl::StrictMode);
        // Looked up in the argument as written, since "://" tells a link from text such as
        // "mailto:someone", which also parses with a scheme.
        const qsizetype schemeEnd = arguments[i].indexOf(QLatin1String("://"));
        if (!url.isValid() || url.scheme().isEmpty() || schemeEnd < 0)
            continue;
        // QUrl lower-cases the scheme: the application's own count only as
        // written exactly.
        if (isAppScheme(url) && arguments[i].left(schemeEnd) != url.scheme())
            continue;
        links.append(url);
    }
    return links;
}

void QuillmoreApp::followQuitPolicy()
{
    // Without a tray, nothing would bring a hidden window back.
    QApplication::setQuitOnLastWindowClosed(
        !QSystemTrayIcon::isSystemTrayAvailable() || quitsAfterLastWindowClosed(Defaults::shared()));
}
