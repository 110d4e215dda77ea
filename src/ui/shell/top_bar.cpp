/*
 * Builds the bar's clusters once and then only updates them: callbacks bound to the state objects
 * copy state into labels, icons and tips, while clicks change the state and let those callbacks
 * bring the result back. The clusters lay out their own contents, but the bar places them by hand
 * from their size hints. When a cluster asks for a new layout, an event filter queues another
 * placement. Widgets that a refresh looks up by object name or member must exist before that
 * refresh is bound.
 */
#include "ui/shell/top_bar.h"

#include "core/spawn.h"
#include "inbox/inbox.h"
#include "inbox/notifications.h"

#include "missioncomposer/mission_composer.h"
#include "missions/mission_list.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "opening/waiting_count.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/count_badge.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/tour_anchor.h"
#include "ui/kit/type_scale.h"
#include "ui/shell/mission_activity.h"
#include "ui/shell/mission_watch.h"
#include "ui/shell/missions_tab_sign.h"
#include "ui/shell/repo_picker_rows.h"
#include "ui/shell/section_switch.h"
#include "ui/shell/shell_shortcuts.h"
#include "ui/shell/shell_text.h"
#include "ui/shell/tool_icon.h"
#include "ui/shell/window_drag_area.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QShortcut>

#include <cmath>

namespace {

constexpr int barHeight = 42;
constexpr int buttonsInset = 86;

// A symbol at a fixed size that does not follow the text size.
class Symbol : public QWidget {
public:
    Symbol(QString symbol, double size, QColor colour, QFont::Weight weight)
        : m_symbol(std::move(symbol))
        , m_size(size)
        , m_colour(std::move(colour))
        , m_weight(weight)
    {
        // Rounded up with room around the glyph: size 11.5 gives a 14-point square, size 7 a
        // 9-point one.
        setFixedSize(int(std::ceil(size)) + 2, int(std::ceil(size)) + 2);
        // Prepared with the same symbol, size and weight that paintEvent asks for; the three must
        // stay in step.
        Icons::prepare(m_symbol, m_size, m_weight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Icons::paint(painter, rect(), m_symbol, m_size, m_colour, m_weight);
    }

private:
    QString m_symbol;
    double m_size;
    QColor m_colour;
    QFont::Weight m_weight;
};

// Tells `apply` when the pointer enters or leaves `watched`.
class HoverRelay : public QObject {
public:
    // The relay is a child of the widget it watches and is deleted with it, so callers create it
    // and keep no pointer.
    HoverRelay(QWidget* watched, std::function<void(bool)> apply)
        : QObject(watched)
        , m_apply(std::move(apply))
    {
        // This attribute makes Qt repaint the widget as the pointer comes and goes; the filter
        // itself relies on the plain Enter and Leave events.
        watched->setAttribute(Qt::WA_Hover);
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            m_apply(true);
        else if (event->type() == QEvent::Leave)
            m_apply(false);
        // The event is only observed, so the watched widget still handles it.
        return false;
    }

private:
    std::function<void(bool)> m_apply;
};

// The picker's label: owner, "/", name and a chevron on a plate that shows
// under the pointer.
class RepoLabel : public QWidget {
public:
    // The owner and name start empty. makeLeft fills them through the public fields whenever the
    // repository, the pending one or the signed-in user changes.
    RepoLabel()
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Spacing::roomy, 0, Spacing::roomy, 0);
        row->setSpacing(Spacing::snug);
        owner = ShellText::mono({}, TypeScale::primary.size, Palette::faint);
        name = ShellText::mono({}, TypeScale::primary.size, Palette::text);
        owner->setObjectName(QStringLiteral("repoOwner"));
        name->setObjectName(QStringLiteral("repoName"));
        row->addWidget(owner);
        row->addWidget(
            ShellText::mono(QStringLiteral("/"), TypeScale::primary.size, Palette::faded(Palette::faint, 0.7)));
        row->addWidget(name);
        row->addWidget(new Symbol(QStringLiteral("chevron.down"), 7, Palette::faint, QFont::Bold));
        setFixedHeight(28);
    }

    // Called from a HoverRelay on the picker, since the picker is the control under the pointer
    // and this widget only its label.
    void setHover(bool on)
    {
        hover = on;
        update();
    }

    KitLabel* owner;
    KitLabel* name;
    bool hover = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, rect(), 8, Palette::white(hover ? 0.05 : 0));
    }
};

// The tools' faint rounded plate.
class ToolsPlate : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, rect(), 8, Palette::white(0.03));
    }
};

// The order here is the order of the tabs. makeTabs and refreshTabs both walk this list, so each
// tab the refresh looks up by name has been made.
constexpr AppSection tabSections[] = {AppSection::inbox, AppSection::missions, AppSection::code, AppSection::changes};

}

TopBar::TopBar(Sources sources, QWidget* parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
{
    setFixedHeight(barHeight);
    // Siblings stack in the order they join their parent. The drag strip joins first and so lies
    // under the clusters and the search field, which take their clicks before it.
    m_drag = new WindowDragArea(this);
    m_search = makeSearch();
    m_left = makeLeft();
    m_tabs = makeTabs();
    m_tools = makeTools();
    for (QWidget* cluster : {m_left, m_tabs, m_tools}) {
        cluster->setParent(this);
        // The search field gets no such filter: its width is handed out by the layout, not
        // measured, so a change of its contents moves nothing else.
        cluster->installEventFilter(this);
    }
    m_search->setParent(this);
    relayout();
}

TopBarLayout TopBar::currentLayout() const
{
    // The layout measures from the bar's leading edge, so the strip before the left cluster counts
    // as part of that cluster's width.
    return TopBarLayout::of(
        width(), m_left->sizeHint().width() + buttonsInset, m_tabs->sizeHint().width(), m_tools->sizeHint().width());
}

void TopBar::resizeEvent(QResizeEvent* event)
{
    relayout();
    QWidget::resizeEvent(event);
}

bool TopBar::eventFilter(QObject* watched, QEvent* event)
{
    // A cluster's width changed: place everything again once it is measured.
    if (event->type() == QEvent::LayoutRequest && (watched == m_left || watched == m_tabs || watched == m_tools))
        QMetaObject::invokeMethod(this, &TopBar::relayout, Qt::QueuedConnection);
    return false;
}

void TopBar::relayout()
{
    const TopBarLayout layout = currentLayout();
    // Centres a child of the given height in the bar: a 28-point field gets y = (42 - 28) / 2 = 7.
    const auto centredY = [](int height) { return (barHeight - height) / 2; };
    m_drag->setGeometry(rect());
    const QSize left = m_left->sizeHint();
    m_left->setGeometry(buttonsInset, centredY(left.height()), left.width(), left.height());
    // The layout works in fractions, so position and width are rounded to whole points here. The
    // field's height is fixed at 28, the same value makeSearch gives its button.
    m_search->setGeometry(
        int(std::round(layout.searchLeft(width()))), centredY(28), int(std::round(layout.searchWidth)), 28);
    const QSize tabs = m_tabs->sizeHint();
    m_tabs->setGeometry(
        int(std::round(layout.navCenter - tabs.width() / 2.0)), centredY(tabs.height()), tabs.width(), tabs.height());
    const QSize tools = m_tools->sizeHint();
    // The 18 points to the trailing edge are also counted in TopBarLayout::of. Changing one
    // without the other would shift the tabs off the middle of their gap.
    m_tools->setGeometry(width() - 18 - tools.width(), centredY(tools.height()), tools.width(), tools.height());
}

void TopBar::setWindowMenu(QMenu* menu)
{
    // Deleting the old button also removes it from its row and deletes its child shortcut, so a
    // second call never leaves two buttons or two F10 keys. The member is cleared at once because
    // a null menu returns early.
    delete m_windowMenuButton;
    m_windowMenuButton = nullptr;
    if (!menu) {
        relayout();
        return;
    }
    auto* button = new ToolIcon(QStringLiteral("line.3.horizontal"));
    m_windowMenuButton = button;
    button->setObjectName(QStringLiteral("windowMenu"));
    attachTip(button, QStringLiteral("Menu"), std::nullopt, true);
    // The menu is not owned here and may be deleted first, so it is held by a QPointer and tested
    // at each click. The button needs no such guard, as the connection ends when its sender is
    // deleted.
    connect(button, &QAbstractButton::clicked, this, [button, menu = QPointer(menu)] {
        if (menu)
            menu->popup(button->mapToGlobal(QPoint(0, button->height() + 4)));
    });
    // F10 opens it as a desktop's menu bar does, on the first menu's first entry.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F10), button, nullptr, nullptr, Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, [button, menu = QPointer(menu)] {
        // A repeated F10 leaves an open menu, and the entry chosen in it, as they are.
        if (!menu || menu->isVisible())
            return;
        menu->popup(button->mapToGlobal(QPoint(0, button->height() + 4)));
        // Actions are read at each press, so entries added later count. An empty menu is still
        // popped up, just with nothing highlighted.
        const QList<QAction*> menus = menu->actions();
        if (menus.isEmpty())
            return;
        menu->setActiveAction(menus.first());
        if (QMenu* first = menus.first()->menu()) {
            // Separators and disabled or hidden entries are passed over: with a disabled entry, a
            // separator and an enabled entry, the third is highlighted. If none qualifies, the
            // submenu gets no highlight.
            for (QAction* entry : first->actions()) {
                if (entry->isEnabled() && !entry->isSeparator() && entry->isVisible()) {
                    first->setActiveAction(entry);
                    break;
                }
            }
        }
    });
    // Index 0 puts it before the sidebar toggle, however often the button is replaced.
    m_leftRow->insertWidget(0, button);
    relayout();
}

QWidget* TopBar::makeLeft()
{
    Navigation& navigation = m_sources.navigation;
    Repositories& repositories = m_sources.repositories;
    auto* cluster = new QWidget;
    auto* row = bareRow(cluster, 6);
    // Kept so that setWindowMenu can later insert its button into this row.
    m_leftRow = row;

    auto* sidebar = new ToolIcon(QStringLiteral("sidebar.left"));
    sidebar->setObjectName(QStringLiteral("sidebar"));
    TipHover* sidebarTip = attachTip(sidebar, {}, ShellShortcuts::text(ShellShortcuts::sidebar), true);
    // The tip names what the next click will do, so it is the opposite of the current state. It is
    // set here and not in the click handler, which keeps it right when the panel is toggled from
    // elsewhere.
    bind(sidebar, navigation.changes(), Navigation::Change::showListPanel, [sidebarTip, &navigation] {
        sidebarTip->setText(
            navigation.showListPanel() ? QStringLiteral("Hide sidebar") : QStringLiteral("Show sidebar"));
    });
    connect(sidebar, &QAbstractButton::clicked, this,
        [&navigation] { navigation.setShowListPanel(!navigation.showListPanel()); });
    row->addWidget(sidebar);

    auto* label = new RepoLabel;
    // The callback reads the repositories afresh each time it is called, so the rows need no
    // binding of their own.
    m_picker = new Dropdown(QStringLiteral("repo"), label, [this] {
        Repositories& repos = m_sources.repositories;
        const std::optional<GHRepo> current = repos.currentRepo();
        // A pending repository takes precedence over the current one. With "a/x" current and "a/y"
        // pending, "a/y" is passed as the shown one; with neither, nothing is.
        std::optional<QString> shown = repos.pendingRepo();
        if (!shown && current)
            shown = current->fullName;
        return RepoPicker::rows(
            repos.repos(), shown, repos.recentRepos(), ShellShortcuts::text(ShellShortcuts::newRepository),
            [this] { m_sources.overlays.setShowNewRepo(true); },
            [opener = &m_sources.opener](const QString& fullName) {
                spawn(opener->openRepo(fullName), opener, QStringLiteral("opening a picked repository"));
            });
    });
    m_picker->setObjectName(QStringLiteral("repoPicker"));
    m_picker->setWidth(300);
    m_picker->setFilter(QStringLiteral("find a repository…"));
    new HoverRelay(m_picker, [label](bool on) { label->setHover(on); });
    TipHover* pickerTip = attachTip(m_picker, {}, ShellShortcuts::text(ShellShortcuts::switchRepository));
    // Writes the whole label and its tip in one go, because owner, name and tip all depend on the
    // same pending and current values. A pending repository also fades the name to 0.55 until it
    // is settled.
    const auto showRepo = [this, label, pickerTip] {
        Repositories& repos = m_sources.repositories;
        const std::optional<GHRepo> current = repos.currentRepo();
        const std::optional<QString>& pending = repos.pendingRepo();
        const std::optional<GHUser>& me = m_sources.session.me();
        label->owner->setText(RepoPicker::ownerText(pending, current, me ? std::optional(me->login) : std::nullopt));
        label->name->setText(RepoPicker::nameText(pending, current));
        label->name->setColour(Palette::faded(Palette::text, pending ? 0.55 : 1));
        pickerTip->setText(RepoPicker::tipText(pending, current));
    };
    bind(label, repositories.changes(),
        Repositories::Change::repos | Repositories::Change::selectedRepo | Repositories::Change::pendingRepo, showRepo);
    // The owner text depends on the signed-in login, which the repositories' changes do not cover,
    // so the session needs its own connection.
    connect(&m_sources.session, &Session::meChanged, label, showRepo);
    bind(m_picker, &navigation, &Navigation::repoMenuRequestChanged,
        [this, &navigation] { m_picker->setOpenRequest(navigation.repoMenuRequest()); });
    row->addWidget(m_picker);
    return cluster;
}

QWidget* TopBar::makeSearch()
{
    // This is a button that looks like a field: nothing is typed into it. A click and the shortcut
    // both run `open`, which shows the search overlay.
    auto* field = new PlainButton(8, 12, 28);
    field->setObjectName(QStringLiteral("search"));
    field->setAccessibleName(QStringLiteral("Search"));
    field->add(new Symbol(QStringLiteral("magnifyingglass"), 11.5, Palette::dim, QFont::Medium));
    auto* words = new KitLabel(QStringLiteral("search pulls, issues, repos…"),
        {TypeScale::body.size, QFont::Normal, Palette::dim, true, 0, false, Qt::ElideRight});
    // The stretch gives the words all spare width, and they are elided on the right when the bar
    // is narrow, so the shortcut text after them keeps its place.
    field->add(words, 1);
    field->row()->addSpacing(Spacing::snug);
    field->add(ShellText::mono(ShellShortcuts::text(ShellShortcuts::search), TypeScale::body.size, Palette::faint));
    field->setBackground([](QPainter& painter, const QRectF& rect, bool hover) {
        Surfaces::fill(painter, rect, 8, Palette::white(hover ? 0.06 : 0.03));
    });
    attachTip(field, QStringLiteral("Search"), ShellShortcuts::text(ShellShortcuts::search), true);
    // Sets the overlay to shown rather than toggling it, so pressing the key again does not close
    // it.
    const auto open = [this] { m_sources.overlays.setShowSearch(true); };
    connect(field, &QAbstractButton::clicked, this, open);
    auto* keys = new QShortcut(ShellShortcuts::search, this);
    connect(keys, &QShortcut::activated, this, open);
    return field;
}

QWidget* TopBar::makeTabs()
{
    auto* tabs = new QWidget;
    m_tabs = tabs; // the refresh below reads it
    auto* row = bareRow(tabs, 28);
    for (AppSection section : tabSections) {
        auto* tab = new PlainButton(6);
        // The object names set in this loop are the keys refreshTabs finds its widgets by. It uses
        // the tab, "title" and "soon" without a null test, so a name changed here must be changed
        // there too.
        tab->setObjectName(QStringLiteral("tab.") + rawValue(section));
        tab->setAccessibleName(title(section));
        auto* name = ShellText::mono(title(section), TypeScale::primary.size, Palette::dim);
        name->setObjectName(QStringLiteral("title"));
        tab->add(name);
        // Each tab gets this label whether or not it is needed; the refresh only shows or hides
        // it, so a section can change state without rebuilding its tab.
        auto* soon = ShellText::mono(QStringLiteral("soon"), TypeScale::tiny.size, Palette::faint);
        soon->setObjectName(QStringLiteral("soon"));
        tab->add(soon);
        // Just the inbox tab has a badge and just the missions tab has a sign. The refresh tests
        // for each and skips tabs without one.
        if (section == AppSection::inbox) {
            auto* badge = new CountBadge(0);
            badge->setObjectName(QStringLiteral("waiting"));
            tab->add(badge);
        }
        if (section == AppSection::missions)
            tab->add(new MissionsTabSign(m_sources.missions));
        connect(tab, &QAbstractButton::clicked, this,
            [this, section] { showSection(section, m_sources.navigation, m_sources.missions); });
        row->addWidget(tab);
    }
    const auto refresh = [this] { refreshTabs(); };
    using InboxChange = Inbox::Change;
    // The tabs mix state from several objects, so one coalescer listens to them all and runs a
    // single refresh that works everything out again.
    ChangeCoalescer& redraw = bind(tabs,
        {
            {m_sources.navigation.changes(), Navigation::Change::section | Navigation::Change::onePlaceSetting},
            {m_sources.inbox.changes(),
                InboxChange::allWaiting | InboxChange::everywhereLoaded | InboxChange::hidden | InboxChange::senders},
            {m_sources.repositories.changes(), Repositories::Change::conversations},
        },
        refresh);
    // Mission changes arrive as a plain signal without flags. The refresh takes no flags, so
    // noting any one is enough to have it run. The watch is a child of the tabs and goes with
    // them.
    connect(new MissionWatch(m_sources.missions, tabs), &MissionWatch::changed, &redraw,
        [&redraw] { redraw.note(ChangeCoalescer::Flags(1)); });
    return tabs;
}

void TopBar::refreshTabs()
{
    Navigation& navigation = m_sources.navigation;
    // The count and the mission activity are worked out once, before the loop, and then applied to
    // the tabs that show them.
    const int people = waitingCount(m_sources.inbox, m_sources.opener, OverlayLayer::clockFor(this).now());
    const MissionActivity missionActivity = MissionActivity::of(m_sources.missions.faces());
    const bool activity = missionActivity.any();
    for (AppSection section : tabSections) {
        auto* tab = m_tabs->findChild<PlainButton*>(QStringLiteral("tab.") + rawValue(section));
        const bool soon = navigation.isComingSoon(section);
        auto* title = tab->findChild<KitLabel*>(QStringLiteral("title"));
        // Being selected wins over coming soon: a selected tab has the full text colour even while
        // it is marked "soon". An unselected one is faint when coming soon and dim otherwise.
        title->setColour(navigation.section() == section ? Palette::text : soon ? Palette::faint : Palette::dim);
        tab->setSelected(navigation.section() == section);
        ShellText::setShown(tab->findChild<KitLabel*>(QStringLiteral("soon")), soon);
        // The tab reads as one control: its title, then what shows beside it.
        QStringList beside;
        if (soon)
            beside.append(QStringLiteral("soon"));
        if (auto* badge = tab->findChild<CountBadge*>(QStringLiteral("waiting"))) {
            // The count is written even when it is 0, so the hidden badge holds no stale number.
            badge->setCount(people);
            ShellText::setShown(badge, people > 0);
            if (people > 0)
                beside.append(QString::number(people));
        }
        if (auto* sign = tab->findChild<MissionsTabSign*>()) {
            // Activity alone is not enough. With the one-place setting off and missions available,
            // the sign stays hidden; it needs the setting on or the section still coming soon.
            const bool signShown = (navigation.onePlaceSetting() || soon) && activity;
            ShellText::setShown(sign, signShown);
            if (signShown)
                beside.append(missionActivity.tipText());
        }
        // Set on each refresh, also when the list is empty, which clears an earlier text. An inbox
        // with 3 people reads "3", or "soon, 3" while it is coming soon.
        tab->setAccessibleDescription(beside.join(QStringLiteral(", ")));
    }
}

QWidget* TopBar::makeTools()
{
    Navigation& navigation = m_sources.navigation;
    auto* cluster = new ToolsPlate;
    auto* row = new QHBoxLayout(cluster);
    row->setContentsMargins(Spacing::hair, Spacing::hair, Spacing::hair, Spacing::hair);
    row->setSpacing(Spacing::hair);

    auto* bell = new ToolIcon(QStringLiteral("bell"));
    // The icon lets the mouse through, so the dropdown around it gets the clicks. It therefore
    // sees no Enter or Leave itself, and the relay below passes the hover on.
    bell->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* bellAnchor = new PanelDropdown(QStringLiteral("notifications"), bell, m_sources.notificationsPanel);
    bellAnchor->setObjectName(QStringLiteral("bell"));
    bellAnchor->setAlign(DropAlign::trailing);
    new HoverRelay(bellAnchor, [bell](bool on) { bell->setHover(on); });
    TipHover* bellTip = attachTip(bellAnchor, {}, std::nullopt, true);
    // Symbol, badge and tip all follow the one unread count, so they cannot disagree.
    bind(bell, &m_sources.notifications, &Notifications::unreadCountChanged, [this, bell, bellTip] {
        const int unread = m_sources.notifications.unreadCount();
        bell->setSymbol(unread > 0 ? QStringLiteral("bell.badge") : QStringLiteral("bell"));
        bell->setBadge(unread > 0);
        bellTip->setText(
            unread < 1 ? QStringLiteral("Notifications") : QStringLiteral("%1 unread notifications").arg(unread));
    });
    row->addWidget(bellAnchor);

    auto* settings = new ToolIcon(QStringLiteral("gearshape"));
    settings->setObjectName(QStringLiteral("settings"));
    attachTip(settings, QStringLiteral("Settings"), ShellShortcuts::text(ShellShortcuts::settings), true);
    bind(settings, navigation.changes(), Navigation::Change::section,
        [settings, &navigation] { settings->setOn(navigation.section() == AppSection::settings); });
    connect(settings, &QAbstractButton::clicked, this, [&navigation] {
        navigation.setSection(AppSection::settings);
        navigation.setShowWelcome(false);
    });
    row->addWidget(settings);

    // Assigned to the member, not a local, before anything is bound, because refreshMissionsButton
    // works on the member.
    m_missionsButton = new ToolIcon(QStringLiteral("plus"));
    m_missionsButton->setObjectName(QStringLiteral("tour.missions"));
    tourAnchor(m_missionsButton, QStringLiteral("tour.missions"));
    attachTip(m_missionsButton, {}, ShellShortcuts::text(ShellShortcuts::missions), true);
    connect(m_missionsButton, &QAbstractButton::clicked, this, [this] {
        // The setting is read at each click, so the same button changes its job without being
        // reconnected. refreshMissionsButton makes the same test for its look, and the two must
        // stay matched.
        Navigation& nav = m_sources.navigation;
        if (nav.onePlaceSetting())
            m_sources.composer.open();
        else
            nav.setShowMissionPanel(!nav.showMissionPanel());
    });
    // In its row before the first refresh shows it, or it would show as a window of its own.
    row->addWidget(m_missionsButton);
    const auto refresh = [this] { refreshMissionsButton(); };
    bind(m_missionsButton, navigation.changes(),
        Navigation::Change::onePlaceSetting | Navigation::Change::showMissionPanel | Navigation::Change::section,
        refresh);
    // The composer's sheet is not among the navigation's changes, yet it decides whether the
    // button is lit in one-place mode.
    connect(&m_sources.composer, &MissionComposer::showSheetChanged, m_missionsButton, refresh);
    return cluster;
}

void TopBar::refreshMissionsButton()
{
    Navigation& navigation = m_sources.navigation;
    ShellText::setShown(m_missionsButton, !navigation.isComingSoon(AppSection::missions));
    // Found among the button's children and used without a null test, so attachTip has to run
    // before the first refresh.
    TipHover* tip = m_missionsButton->findChild<TipHover*>();
    if (navigation.onePlaceSetting()) {
        m_missionsButton->setSymbol(QStringLiteral("plus"));
        m_missionsButton->setOn(m_sources.composer.showSheet());
        tip->setText(QStringLiteral("New mission"));
    } else {
        const bool shown = navigation.showMissionPanel();
        m_missionsButton->setSymbol(shown ? QStringLiteral("terminal.fill") : QStringLiteral("terminal"));
        m_missionsButton->setOn(shown);
        tip->setText(shown ? QStringLiteral("Hide missions") : QStringLiteral("Show missions"));
    }
}
