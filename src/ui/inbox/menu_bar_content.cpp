/*
 * Connects the menu-bar list to the inbox and the main window. Inbox changes come in through
 * refreshItems, which hands the list its items. The list's actions go out through the functions
 * given to it here: those that lead to the main window set the navigation first, then hide the
 * panel and bring the window forward.
 */
#include "ui/inbox/menu_bar_content.h"

#include "inbox/inbox.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "ui/inbox/menu_bar_list.h"
#include "ui/kit/bind.h"
#include "ui/kit/palette.h"

#include <QBoxLayout>
#include <QPainter>

MenuBarContent::MenuBarContent(Inbox& inbox, Session& session, Repositories& repositories, Navigation& navigation,
    ModelClock& clock, ShellActions actions, QWidget* parent)
    : QWidget(parent)
    , m_inbox(inbox)
    , m_navigation(navigation)
{
    setFixedWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Inbox* shownInbox = &m_inbox;
    Navigation* nav = &m_navigation;
    m_list = new MenuBarList(m_inbox, session, repositories,
        MenuBarList::Actions{
            .open =
                [this, shownInbox, nav](const InboxItem& item) {
                    nav->setSection(AppSection::inbox);
                    nav->setListTab(ListTab::all);
                    // Names the item by repository and number, such as "acme/app#42".
                    shownInbox->setEverywhereSelection(item.item.repo + u'#' + QString::number(item.item.number));
                    bringMainWindow();
                },
            .showAll =
                [this, nav] {
                    nav->setSection(AppSection::inbox);
                    nav->setListTab(ListTab::all);
                    bringMainWindow();
                },
            .bringWindow = [this] { bringMainWindow(); },
            .search =
                [this, search = actions.search] {
                    // The panel is hidden before the search starts, and it closes even when no
                    // search action was given.
                    closePanel();
                    if (search)
                        search();
                },
            .refresh = actions.refresh,
            .quit = actions.quit,
        });
    // Holds the clock by reference, so the clock must live as long as the list may ask for the
    // time.
    m_list->setNow([&clock] { return clock.now(); });
    column->addWidget(m_list);
    bind(this, m_inbox.changes(), Inbox::Change::everywhereLoaded | Inbox::Change::allWaiting | Inbox::Change::hidden,
        [this] { refreshItems(); });
}

void MenuBarContent::refreshItems()
{
    // Passes an empty list instead of skipping the call, so earlier items go if the inbox stops
    // being loaded.
    m_list->setItems(m_inbox.everywhereLoaded() ? m_inbox.visibleWaiting() : QList<InboxItem>());
}

void MenuBarContent::closePanel()
{
    // The panel is this widget's window; the tray icon stays.
    window()->hide();
}

void MenuBarContent::bringMainWindow()
{
    closePanel();
    m_navigation.bringMainWindowForward();
}

// The temporary painter ends with this statement, so painting is finished before the handler
// returns.
void MenuBarContent::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Palette::sheet); }
