/*
 * Builds the menus once, in the constructor, and afterwards only changes their items. Commands
 * hold references to parts of the model and call them directly when triggered; they don't touch
 * the items themselves. The way back runs through refresh(), which works out titles, visibility,
 * enabled states and one shortcut anew from the model whenever navigation, repositories or
 * switches report a change. The same QMenu objects serve the window's own menu and, after
 * offerMenuBar(), the menu bar, so both show the same state. m_menus holds them in display order
 * and must be complete before either is filled.
 */
#include "app/app_menus.h"

#include "core/spawn.h"
#include "root/app_model.h"
#include "model/showcase.h"
#include "maker/service_addresses.h"
#include "maker/switches.h"
#include "maker/updates.h"
#include "settings/settings_state.h"
#include "settings/updates_footer_texts.h"
#include "ui/kit/bind.h"
#include "ui/kit/menu_look.h"
#include "ui/kit/text_size.h"
#include "ui/shell/section_switch.h"
#include "ui/shell/shell_shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

AppMenus::AppMenus(AppModel& model, QWidget* window)
    : QObject(window)
    , m_model(model)
    , m_window(window)
{
    Navigation& navigation = model.navigation();
    Repositories& repositories = model.repositories();

    SettingsState& settings = model.settings();
    // Each command that shows a screen leaves the welcome screen first, so that
    // the screen is seen.
    const auto showPane = [&navigation, &settings](std::optional<SettingsPane> pane) {
        // Without a pane, as from "Settings…", the pane set last stays chosen.
        if (pane)
            settings.setPane(*pane);
        navigation.setSection(AppSection::settings);
        navigation.setShowWelcome(false);
    };

    QMenu* app = addMenu(QStringLiteral("Quillmore"));
    Updates& updates = model.updates();
    QAction* check =
        add(app, QStringLiteral("Check for Updates…"), QKeySequence(), [&updates] { updates.checkAndReport(); });
    // Read once while the menus are built; refresh() leaves this item alone.
    check->setEnabled(updates.runs());
    // The menu entry only starts the check. The toast hangs on the signal, so it appears whenever
    // a report comes in, with the state read at that moment.
    connect(&updates, &Updates::reported, this, [&updates, &overlays = model.overlays()] {
        overlays.showToast(UpdatesFooterTexts::checkReport(UpdatesFooterTexts::stateOf(updates), updates.running()));
    });
    app->addSeparator();
    add(app, QStringLiteral("Settings…"), ShellShortcuts::settings, [showPane] { showPane(std::nullopt); });
    app->addSeparator();
    add(app, QStringLiteral("Quit Quillmore"), QKeySequence(Qt::CTRL | Qt::Key_Q), [] { QApplication::quit(); });

    QMenu* file = addMenu(QStringLiteral("File"));
    add(file, QStringLiteral("Close Window"), ShellShortcuts::closeWindow, [this] { m_window->close(); });
    Overlays& overlays = model.overlays();
    add(file, QStringLiteral("New Repository on GitHub…"), ShellShortcuts::newRepository, [&overlays, &navigation] {
        navigation.setShowWelcome(false);
        overlays.setShowNewRepo(true);
    });
    Compose& compose = model.compose();
    // Kept, like the pull request item below, because refresh() enables it by the current
    // repository.
    m_newIssue = add(file, QStringLiteral("New Issue…"), ShellShortcuts::newIssue, [&compose, &navigation] {
        navigation.setShowWelcome(false);
        compose.openNewThread(NewThread::issue());
    });
    m_newPull = add(file, QStringLiteral("New Pull Request…"), ShellShortcuts::newPullRequest, [&compose, &navigation] {
        navigation.setShowWelcome(false);
        compose.openNewThread(NewThread::pull());
    });

    QMenu* view = addMenu(QStringLiteral("View"));
    // The size index stays within 0 to 3: at 3, qMin(4, 3) gives 3 again, and at 0 the entry below
    // gets qMax(-1, 0), which is 0.
    add(view, QStringLiteral("Bigger Text"), QKeySequence(Qt::CTRL | Qt::Key_Equal),
        [] { TextSize::shared().setIndex(qMin(TextSize::shared().index() + 1, 3)); });
    add(view, QStringLiteral("Smaller Text"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
        [] { TextSize::shared().setIndex(qMax(TextSize::shared().index() - 1, 0)); });
    add(view, QStringLiteral("Default Text Size"), QKeySequence(Qt::CTRL | Qt::Key_0),
        [] { TextSize::shared().setIndex(TextSize::defaultIndex); });
    view->addSeparator();

    QMenu* windowMenu = addMenu(QStringLiteral("Window"));
    add(windowMenu, QStringLiteral("Minimize"), ShellShortcuts::minimize, [this] { m_window->showMinimized(); });

    m_go = addMenu(QStringLiteral("Go"));
    MissionList& missions = model.missions();
    const QList<AppSection> sections{AppSection::inbox, AppSection::missions, AppSection::code, AppSection::changes};
    // The keys follow the position in the list: inbox is Ctrl+1, changes is Ctrl+4. refresh()
    // pairs its own list with m_sectionItems by index, so both lists must keep the same sections
    // in the same order.
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const AppSection section = sections[i];
        m_sectionItems.append(add(m_go, title(section), QKeySequence(Qt::CTRL | (Qt::Key_1 + int(i))),
            [&navigation, &missions, section] { showSection(section, navigation, missions); }));
    }
    m_go->addSeparator();
    add(m_go, QStringLiteral("Refresh"), ShellShortcuts::refresh,
        [&repositories] { spawn(repositories.sync(), &repositories, QStringLiteral("refreshing from the menu")); });
    add(m_go, QStringLiteral("Switch Repository…"), ShellShortcuts::switchRepository, [&navigation] {
        // From settings the inbox is put up first; any other section stays where it is while the
        // repository menu is asked for.
        if (navigation.section() == AppSection::settings)
            navigation.setSection(AppSection::inbox);
        navigation.setShowWelcome(false);
        navigation.requestRepoMenu();
    });
    m_go->addSeparator();
    const QList<ListTab> tabs = allListTabs();
    // The first tab gets Ctrl+Alt+1, the second Ctrl+Alt+2 and so on. This holds for nine tabs at
    // most, as the key code after Key_9 is no longer a digit.
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const ListTab tab = tabs[i];
        add(m_go, QStringLiteral("Inbox › ") + title(tab), QKeySequence(Qt::CTRL | Qt::ALT | (Qt::Key_1 + int(i))),
            [&navigation, tab] {
                navigation.setSection(AppSection::inbox);
                navigation.setShowWelcome(false);
                navigation.setListTab(tab);
            });
    }
    m_go->addSeparator();
    // This item and the missions panel's start without a title; refresh() writes "Hide" or "Show"
    // by what is open.
    m_sidebar = add(m_go, QString(), ShellShortcuts::sidebar,
        [&navigation] { navigation.setShowListPanel(!navigation.showListPanel()); });
    m_missionPanel = add(m_go, QString(), ShellShortcuts::missions,
        [&navigation] { navigation.setShowMissionPanel(!navigation.showMissionPanel()); });
    MissionComposer& composer = model.composer();
    // The shortcut is left empty here because it depends on whether the missions panel is offered;
    // refresh() sets it.
    m_newMission = add(m_go, QStringLiteral("New Mission"), QKeySequence(), [&composer] { composer.open(); });
    m_go->addSeparator();
    add(m_go, QStringLiteral("Open on GitHub"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), [&repositories] {
        // The repository is looked up at the click, so the command follows a later switch; without
        // one it does nothing.
        if (const std::optional<GHRepo> repo = repositories.currentRepo())
            openExternal(repo->htmlUrl);
    });

    QMenu* help = addMenu(QStringLiteral("Help"));
    Tour& tour = model.tour();
    add(help, QStringLiteral("Quillmore Tour"), QKeySequence(), [&tour] { tour.startTour(); });
    add(help, QStringLiteral("Keyboard Shortcuts"), QKeySequence(), [showPane] { showPane(SettingsPane::shortcuts); });
    const std::optional<QUrl> service = serviceRoot();
    // "docs" is resolved as a relative address, so a slash at the end of the root counts: the path
    // /a/ leads to /a/docs, but /a leads to /docs.
    QAction* docs = add(help, QStringLiteral("Documentation"), QKeySequence(), [service] {
        if (service)
            openExternal(service->resolved(QUrl(QStringLiteral("docs"))).toString());
    });
    docs->setEnabled(service.has_value());
    add(help, QStringLiteral("What's New"), QKeySequence(), [showPane] { showPane(SettingsPane::updates); });
    help->addSeparator();
    add(help, QStringLiteral("Send Feedback…"), QKeySequence(), [&overlays] { overlays.setShowFeedback(true); });
    help->addSeparator();
    add(help, QStringLiteral("Welcome to Quillmore"), QKeySequence(),
        [&navigation] { navigation.setShowWelcome(true); });

    using NavigationChange = Navigation::Change;
    // Must come after all the items are made: refresh() uses their pointers unchecked and indexes
    // m_sectionItems for each section.
    bind(this,
        {
            {navigation.changes(),
                NavigationChange::showListPanel | NavigationChange::showMissionPanel
                    | NavigationChange::onePlaceSetting},
            {repositories.changes(), Repositories::Change::repos | Repositories::Change::selectedRepo},
        },
        [this] { refresh(); });
    // Sections held back until the switches are read open once they are.
    connect(&model.switches(), &Switches::changed, this, &AppMenus::refresh);
    // Worked out once more just before the menu opens, so that it shows the model as it is at that
    // moment.
    connect(m_go, &QMenu::aboutToShow, this, &AppMenus::refresh);
    // Without a global menu bar the window holds the same menus behind a
    // button of its own, so that the entries without a key stay in reach.
    m_windowMenu = new QMenu(window);
    m_windowMenu->setObjectName(QStringLiteral("windowMenu"));
    // Adding a menu's own action shares the menu instead of copying it, so a change by refresh()
    // shows here too.
    for (QMenu* menu : std::as_const(m_menus))
        m_windowMenu->addAction(menu->menuAction());
    useKitMenuLook(m_windowMenu);
}

// The first call decides and later ones repeat its answer without making a second bar. When the
// desktop takes no menu bar, the hidden one stays in m_bar and m_windowMenu stays usable.
bool AppMenus::offerMenuBar()
{
    if (m_bar)
        return m_bar->isNativeMenuBar();
    m_bar = new QMenuBar(m_window);
    m_bar->setNativeMenuBar(true);
    for (QMenu* menu : std::as_const(m_menus))
        m_bar->addMenu(menu);
    // Setting the bar native was only a request; this asks whether the platform took it.
    if (!m_bar->isNativeMenuBar()) {
        m_bar->hide();
        return false;
    }
    // Only the outer menu goes. The menus inside belong to the window, so the bar can go on using
    // them.
    delete m_windowMenu;
    // windowMenu() hands this pointer out, so it must not keep pointing at the deleted menu.
    m_windowMenu = nullptr;
    return true;
}

// The window is the parent, not this object. The order of calls is the order in which the menus
// appear.
QMenu* AppMenus::addMenu(const QString& title)
{
    auto* menu = new QMenu(title, m_window);
    m_menus.append(menu);
    return menu;
}

// Searches the window's actions, where add() puts each one, and gives the first match. Titles are
// compared as they read now: a section held back is found only with its " (soon)", and the sidebar
// item only under whichever of its two titles is showing.
QAction* AppMenus::action(const QString& text) const
{
    for (QAction* action : m_window->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Makes the item in the menu, which owns it, and ties `run` to it with this object as context, so
// the command is no longer called once the menus are gone.
QAction* AppMenus::add(QMenu* menu, const QString& text, const QKeySequence& shortcut, std::function<void()> run)
{
    QAction* action = menu->addAction(text);
    action->setShortcut(shortcut);
    // The key works only while the window is active, and needs the action to be among the window's
    // own, which the addAction() below sees to.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    m_window->addAction(action);
    return action;
}

// Sets each item from the model alone, without regard to its former state, so it may run any
// number of times and in any order with the changes.
void AppMenus::refresh()
{
    const Navigation& navigation = m_model.navigation();
    const QList<AppSection> sections{AppSection::inbox, AppSection::missions, AppSection::code, AppSection::changes};
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const QString soon = navigation.isComingSoon(sections[i]) ? QStringLiteral(" (soon)") : QString();
        m_sectionItems[i]->setText(title(sections[i]) + soon);
    }
    m_sidebar->setText(navigation.showListPanel() ? QStringLiteral("Hide Sidebar") : QStringLiteral("Show Sidebar"));

    const bool missionsAvailable = !navigation.isComingSoon(AppSection::missions);
    // The panel is offered only when missions are open and the setting for one place is off.
    const bool beside = missionsAvailable && !navigation.onePlaceSetting();
    m_missionPanel->setVisible(beside);
    // Disabled as well as hidden, so that its key is free for "New Mission" below.
    m_missionPanel->setEnabled(beside);
    m_missionPanel->setText(
        navigation.showMissionPanel() ? QStringLiteral("Hide Missions Panel") : QStringLiteral("Show Missions Panel"));
    m_newMission->setVisible(missionsAvailable);
    m_newMission->setEnabled(missionsAvailable);
    // Two items share one key, so only one may answer to it. With the panel offered, the panel has
    // ShellShortcuts::missions and this item has Ctrl+Shift+J; with the one-place setting on, the
    // panel is off and this item takes the key. While missions are held back both are disabled.
    m_newMission->setShortcut(beside ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J) : ShellShortcuts::missions);

    // A pull request needs push access, as the "+" menu says.
    const std::optional<GHRepo> repo = m_model.repositories().currentRepo();
    m_newIssue->setEnabled(repo.has_value());
    // Unknown counts as no: without a repository, without permissions or without a push value the
    // item is disabled.
    m_newPull->setEnabled(repo && repo->permissions && repo->permissions->push.value_or(false));
}
