/*
 * Keeps the inbox section in step with the state objects it is given. Their changes are gathered
 * into one refresh, which picks an idle view or the split view and, for the split, takes one
 * ListInput and builds the list, the footer and the detail pane from it. Clicks and keys do not
 * touch the rows: they write the selection or the hidden state to the navigation or the inbox, and
 * the change notice brings the redraw. The folding of bots and of hidden rows is kept in the
 * screen itself, so its toggles call refresh directly. Each refresh ends by recording the stored
 * selection, against which later selection notices are compared.
 */
#include "ui/inbox/conversations_screen.h"

#include "bulk/bulk_merge.h"
#include "inbox/hidden_item.h"
#include "inbox/inbox.h"
#include "missions/mission_list.h"
#include "missions/mission_pulls.h"
#include "model/feature_gate.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "model/showcase.h"
#include "ui/compose/new_thread_menu.h"
#include "ui/compose/recent_push_slot.h"
#include "ui/attention/attention_strip.h"
#include "ui/inbox/conversation_list.h"
#include "ui/inbox/inbox_footer.h"
#include "ui/inbox/list_tabs.h"
#include "ui/kit/spacing.h"
#include "ui/shell/idle_view.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/empty_pane.h"
#include "ui/shell/split_screen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The two tabs whose open rows can be snoozed or marked done from the row menu.
bool isWaitingTab(ListTab tab) { return tab == ListTab::all || tab == ListTab::waiting; }

QList<Conversation> conversationsOf(const QList<InboxItem>& items)
{
    QList<Conversation> list;
    list.reserve(items.size());
    for (const InboxItem& item : items)
        list << item.item;
    return list;
}

// Gives -1 when no conversation has the key; callers must handle that before using the result as
// an index.
qsizetype indexOfKey(const QList<Conversation>& list, const QString& key)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].key() == key)
            return i;
    }
    return -1;
}

}

// The widgets are made before the bindings, because the bound handlers use the list, the footer,
// the stack and the strip's place without checking them for null.
ConversationsScreen::ConversationsScreen(Inbox& inbox, Repositories& repositories, Navigation& navigation,
    Session& session, Overlays& overlays, Opener& opener, MissionList& missions, ModelClock& clock,
    Attention& attention, BulkMerge& bulkMerge, const FeatureGate& featureGate, GHRepo repo,
    ConversationHost::PageMaker makePage, QWidget* parent)
    : QWidget(parent)
    , m_inbox(inbox)
    , m_repositories(repositories)
    , m_navigation(navigation)
    , m_session(session)
    , m_overlays(overlays)
    , m_opener(opener)
    , m_missions(missions)
    , m_clock(clock)
    , m_attention(attention)
    , m_bulkMerge(bulkMerge)
    , m_featureGate(featureGate)
    , m_repo(std::move(repo))
    , m_makePage(std::move(makePage))
    , m_stack(new QStackedLayout(this))
{
    auto* column = new QWidget;
    auto* columnLayout = bareColumn(column, 0);
    m_tabs = new ListTabs(m_navigation);
    m_header = new QHBoxLayout;
    m_header->setContentsMargins(0, Spacing::broad, 0, Spacing::loose);
    m_header->setSpacing(Spacing::base);
    m_header->addWidget(m_tabs);
    columnLayout->addLayout(m_header);
    // Kept so that addComposeViews can later insert a widget between the header and the attention
    // strip.
    m_column = columnLayout;
    m_stripPlace = new QVBoxLayout;
    m_stripPlace->setContentsMargins(0, 0, 0, 0);
    columnLayout->addLayout(m_stripPlace);
    m_list = new ConversationList;
    columnLayout->addWidget(m_list, 1);
    m_footer = new InboxFooter;
    columnLayout->addWidget(m_footer);

    auto* detail = new QWidget;
    m_detailLayout = new QVBoxLayout(detail);
    m_detailLayout->setContentsMargins(0, 0, 0, 0);

    m_split = new SplitScreen(m_repositories, m_navigation, m_missions, true, column, detail);
    m_stack->addWidget(m_split);

    // The strip depends on the tab alone, so it has its own binding; if it were remade in refresh,
    // each list change would fold it again.
    bind(this, m_navigation.changes(), Navigation::Change::listTab, [this] { placeAttentionStrip(); });
    // Every change the list and the detail show, from any of the objects,
    // rebuilds them once after the turn.
    using InboxChange = Inbox::Change;
    using RepoChange = Repositories::Change;
    using NavChange = Navigation::Change;
    ChangeCoalescer& redraw = bind(this,
        {
            {m_inbox.changes(),
                InboxChange::allWaiting | InboxChange::everywhereLoaded | InboxChange::hidden | InboxChange::drafts
                    | InboxChange::senders},
            {m_repositories.changes(),
                RepoChange::conversations | RepoChange::conversationsLoaded | RepoChange::stackBases},
            {m_navigation.changes(), NavChange::listTab | NavChange::visiting},
        },
        [this] { refresh(); });
    // The login goes into the list input, so another user means another list. The flag's value
    // carries no meaning, since refresh takes no flags.
    connect(&m_session, &Session::meChanged, &redraw, [&redraw] { redraw.note(ChangeCoalescer::Flags(1)); });
    // The screen remembers the row it fell back to as the selection; that
    // write, or any that lands on the row already shown, needs no second
    // rebuild of the whole list.
    const auto selectionMoved = [this, &redraw] {
        // Suppose the tab `pulls` has no stored number and a refresh falls back to #12: it stores
        // 12 and records "12" as shown. A notice that then finds "12" in both places asks for
        // nothing, while a click on #15 finds "15" against "12" and asks for a redraw.
        if (storedSelection() != m_shownSelection)
            redraw.note(ChangeCoalescer::Flags(1));
    };
    watch(&redraw, m_inbox.changes(), InboxChange::everywhereSelection, selectionMoved);
    watch(&redraw, m_navigation.changes(), NavChange::selection, selectionMoved);
    // Each key press is a command of its own, so it is taken as it comes.
    connect(&m_inbox, &Inbox::inboxCommandChanged, this, &ConversationsScreen::onInboxCommand);
    // A sync does not change the detail key, so a refresh would leave the empty pane as it is. Its
    // sync time is therefore set in place; the cast gives null for a conversation page or for no
    // page, and nothing happens then.
    bind(this, m_repositories.changes(), RepoChange::lastSync, [this] {
        if (auto* empty = qobject_cast<EmptyPane*>(m_detailPage))
            empty->setLastSync(m_repositories.lastSync());
    });
}

void ConversationsScreen::addComposeViews(Compose& compose)
{
    m_header->addWidget(new NewThreadMenu(compose, m_repo));
    // Index 1 is just below the header, which puts the banner above both the attention strip and
    // the list.
    m_column->insertWidget(1, new RecentPushSlot(compose, m_navigation, m_clock));
}

void ConversationsScreen::placeAttentionStrip()
{
    // A strip made afresh starts folded.
    delete m_strip;
    // Cleared at once because the return below leaves the other tabs without a strip, and
    // attentionStrip() must then give null rather than a deleted widget.
    m_strip = nullptr;
    const ListTab tab = m_navigation.listTab();
    if (tab != ListTab::all && tab != ListTab::waiting)
        return;
    // The tab `waiting` passes this repository's full name; the tab `all` covers every repository
    // and passes none.
    const std::optional<QString> only =
        tab == ListTab::waiting ? std::optional<QString>(m_repo.fullName) : std::nullopt;
    m_strip = new AttentionStrip(
        AttentionViews{m_attention, m_overlays, m_opener, m_navigation, m_repositories, m_inbox}, only);
    m_stripPlace->addWidget(m_strip);
}

void ConversationsScreen::approveDependencyUpdates(const QList<Conversation>& updates)
{
    if (!m_featureGate.allows(Feature::merge, QStringLiteral("https://github.com/pulls")))
        return;
    m_bulkMerge.setItems(updates);
}

// The tab `all` comes from the inbox and `waiting` from the opener; the three other tabs are
// filtered out of the repository's conversations, keeping their order.
QList<Conversation> ConversationsScreen::list(ListTab tab) const
{
    switch (tab) {
    case ListTab::all:
        return conversationsOf(m_inbox.visibleWaiting());
    case ListTab::waiting:
        return m_opener.waitingThreads();
    // These cases are spelled out instead of using a default, so a compiler that checks enum
    // switches can point out a newly added tab.
    case ListTab::pulls:
    case ListTab::issues:
    case ListTab::closed:
        break;
    }
    QList<Conversation> list;
    for (const Conversation& c : m_repositories.conversations()) {
        // Whatever is not exactly "open" belongs to the tab `closed`, pull requests and issues
        // alike, so each conversation falls into just one of the three tabs.
        const bool open = c.state == QLatin1String("open");
        if ((tab == ListTab::pulls && c.isPR && open) || (tab == ListTab::issues && !c.isPR && open)
            || (tab == ListTab::closed && !open))
            list << c;
    }
    return list;
}

// Only reads the selection. A remembered number that has left the list gives the first row but
// stays stored, so the same row is chosen again if it comes back.
std::optional<Conversation> ConversationsScreen::selectedThread(const QList<Conversation>& shown) const
{
    const ListTab tab = m_navigation.listTab();
    // Numbers repeat across repositories, so they cannot identify a row here; selectedWaiting
    // looks up this tab's row by its key.
    if (tab == ListTab::all)
        return std::nullopt;
    if (shown.isEmpty())
        return std::nullopt;
    const auto chosen = m_navigation.selection().constFind(tab);
    if (chosen != m_navigation.selection().cend()) {
        for (const Conversation& c : shown) {
            if (c.number == *chosen)
                return c;
        }
    }
    return shown.first();
}

std::optional<InboxItem> ConversationsScreen::selectedWaiting(const QList<InboxItem>& visible) const
{
    if (visible.isEmpty())
        return std::nullopt;
    if (const std::optional<QString>& key = m_inbox.everywhereSelection()) {
        for (const InboxItem& item : visible) {
            // The stored value is written from Conversation::key(), so this match relies on
            // InboxItem::id() giving the same string for the same item.
            if (item.id() == *key)
                return item;
        }
    }
    return visible.first();
}

EmptyContext ConversationsScreen::emptyContext() const
{
    const QString name = m_repo.name;
    EmptyContext context;
    context.lastSync = m_repositories.lastSync();
    switch (m_navigation.listTab()) {
    case ListTab::all:
        context.title = QStringLiteral("Nothing waiting on you anywhere.");
        context.message =
            QStringLiteral("Review requests, failing checks, mentions and new work in your repositories land here.");
        break;
    case ListTab::waiting: {
        context.title = QStringLiteral("Nothing waiting on you.");
        context.message = QStringLiteral("Nothing is waiting on you in ") + name + u'.';
        // Counts the visible waiting items of other repositories. With five visible and two of
        // them in this one, the button reads "3 waiting in other repositories →"; with zero there
        // is no button.
        qsizetype elsewhere = 0;
        for (const InboxItem& item : m_inbox.visibleWaiting())
            elsewhere += item.item.repo != m_repo.fullName ? 1 : 0;
        if (elsewhere > 0) {
            // The action holds the navigation rather than the screen, because the navigation is
            // sure to outlive the pane that runs it.
            Navigation* navigation = &m_navigation;
            context.action =
                EmptyContext::Action{QString::number(elsewhere) + QStringLiteral(" waiting in other repositories →"),
                    [navigation] { navigation->setListTab(ListTab::all); }};
        }
        break;
    }
    case ListTab::pulls:
        context.title = QStringLiteral("No open pull requests.");
        context.message =
            QStringLiteral("When someone opens a pull request in ") + name + QStringLiteral(", it lands here.");
        break;
    case ListTab::issues:
        context.title = QStringLiteral("No open issues.");
        context.message = QStringLiteral("New issues in ") + name + QStringLiteral(" land here.");
        break;
    case ListTab::closed:
        context.title = QStringLiteral("Nothing closed recently.");
        context.message = QStringLiteral("Merged and closed work in ") + name + QStringLiteral(" shows up here.");
        break;
    }
    return context;
}

// Maps item keys to the reason they wait, for the rows of the repository tabs. It reads all
// waiting items, not just the visible ones.
QHash<QString, InboxReason> ConversationsScreen::waitingReasons() const
{
    QHash<QString, InboxReason> reasons;
    for (const InboxItem& item : m_inbox.allWaiting()) {
        const QString key = item.id();
        // When an item appears twice, the reason that comes first in the inbox's order wins; a
        // plain insert would keep the last one.
        if (!reasons.contains(key))
            reasons.insert(key, item.reason);
    }
    return reasons;
}

QSet<qint64> ConversationsScreen::missionPulls() const
{
    return missionPullNumbers(m_missions.faces(), m_repositories.currentRepo());
}

// Takes a snapshot that the list, the footer, the detail pane and the key handling all work from.
// The selection is worked out over the whole list, so it can be a bot's row that is folded away.
ListInput ConversationsScreen::listInput() const
{
    const ListTab tab = m_navigation.listTab();
    ListInput input;
    input.tab = tab;
    input.now = m_clock.now();
    if (tab == ListTab::all) {
        // Read once, so that the rows, their reasons and the selection come from the same set of
        // items.
        const QList<InboxItem> visible = m_inbox.visibleWaiting();
        input.list = conversationsOf(visible);
        for (const InboxItem& item : visible)
            input.reasons.insert(item.id(), item.reason);
        if (const std::optional<InboxItem> selected = selectedWaiting(visible))
            input.selected = selected->item;
    } else {
        input.list = list(tab);
        input.reasons = waitingReasons();
        input.selected = selectedThread(input.list);
    }
    // Without a known user the login is an empty string.
    input.me = m_session.me() ? m_session.me()->login : QString();
    input.senders = m_inbox.senders();
    // The const view keeps the loop from detaching the list, which would copy it if its data is
    // shared.
    for (const Conversation& c : std::as_const(input.list)) {
        if (m_inbox.hasDraft(c))
            input.drafts.insert(c.key());
    }
    input.stackBases = m_repositories.stackBases();
    input.hidden = m_inbox.hiddenItems(tab, missionPulls());
    input.hiddenEntries = m_inbox.hidden();
    input.showHidden = m_showHidden;
    input.showBots = m_showBots;
    return input;
}

// The tab `all` needs both loads: until the inbox has loaded everywhere it asks for its own idle
// view, and after that it still waits for the repository's conversations like the other tabs.
ConversationsScreen::View ConversationsScreen::wantedView() const
{
    if (m_navigation.listTab() == ListTab::all && !m_inbox.everywhereLoaded())
        return View::idleEverywhere;
    if (!m_repositories.conversationsLoaded())
        return View::idle;
    return View::split;
}

QString ConversationsScreen::shownView() const
{
    // Before the first refresh no view has been chosen, and the answer is then "split".
    switch (m_view.value_or(View::split)) {
    case View::idleEverywhere:
        return QStringLiteral("idle everywhere");
    case View::idle:
        return QStringLiteral("idle");
    case View::split:
        break;
    }
    return QStringLiteral("split");
}

void ConversationsScreen::refresh()
{
    const View wanted = wantedView();
    // On the first refresh m_view is empty and so differs from any view, which makes the setup
    // run. Later the stack is touched only when the view changes, so an idle view is not remade on
    // each notice.
    if (wanted != m_view) {
        m_view = wanted;
        if (m_idle) {
            m_stack->removeWidget(m_idle);
            m_idle->deleteLater();
            m_idle = nullptr;
        }
        if (wanted == View::split) {
            m_stack->setCurrentWidget(m_split);
        } else {
            // The idle view lies on the main card, whose status bar tells of
            // a sync that fails while loading.
            // Placed before its parts are made, so they tick on the window's clock.
            m_idle = new QWidget;
            m_stack->addWidget(m_idle);
            auto* idleColumn = bareColumn(m_idle, 0);
            idleColumn->addWidget(
                new IdleView(m_repositories, m_navigation, wanted == View::idleEverywhere, m_idle), 1);
            m_stack->setCurrentWidget(m_idle);
        }
    }
    // While an idle view shows, the list and the detail keep what they last had, and neither the
    // rebuild count nor the recorded selection moves.
    if (wanted != View::split)
        return;
    ++m_rebuilds;
    const ListInput input = listInput();
    rebuildList(input);
    rebuildDetail(input);
    // Must come after rebuildDetail, which may store the fallback row as the selection. Recorded
    // any earlier, that write would look like a move and cost a second rebuild.
    m_shownSelection = storedSelection();
}

// Puts both kinds of selection into one form that can be compared: the key itself on the tab
// `all`, and the number as text elsewhere, so 42 becomes "42". None means that nothing has been
// chosen on this tab yet.
std::optional<QString> ConversationsScreen::storedSelection() const
{
    const ListTab tab = m_navigation.listTab();
    if (tab == ListTab::all)
        return m_inbox.everywhereSelection();
    const auto chosen = m_navigation.selection().constFind(tab);
    if (chosen == m_navigation.selection().cend())
        return std::nullopt;
    return QString::number(*chosen);
}

// The entries from listEntries describe what to draw; here they get the actions that need the
// screen or the inbox.
void ConversationsScreen::rebuildList(const ListInput& input)
{
    QList<ConversationList::Entry> entries = listEntries(input);
    for (ConversationList::Entry& entry : entries) {
        switch (entry.kind) {
        case ConversationList::Entry::Kind::row: {
            // Copied, because the actions run long after the input of this refresh is gone.
            const Conversation item = entry.row.item;
            entry.action = [this, item] { select(item); };
            // The menu is made when it is asked for, so it goes by the tab and the bot status of
            // that moment.
            entry.menu = [this, item] { return rowMenu(item); };
            break;
        }
        case ConversationList::Entry::Kind::hiddenRow: {
            // A hidden row is matched to its conversation by key. Without a match it keeps an
            // empty action.
            const auto hidden = std::find_if(input.hidden.cbegin(), input.hidden.cend(),
                [&](const Conversation& c) { return c.key() == entry.key; });
            if (hidden != input.hidden.cend()) {
                Inbox* inbox = &m_inbox;
                const Conversation item = *hidden;
                entry.action = [inbox, item] { inbox->unhide(item); };
            }
            break;
        }
        case ConversationList::Entry::Kind::groupHeader:
            // Merging together is offered from two updates on; with one, `merge` stays empty. The
            // updates are captured as listed now, and the next rebuild replaces them.
            if (entry.updates >= 2) {
                const QList<Conversation> updates = dependencyUpdates(input.list);
                entry.merge = [this, updates] { approveDependencyUpdates(updates); };
            }
            break;
        case ConversationList::Entry::Kind::hiddenHeader:
            break;
        }
    }
    // The picture needs both lists to be empty: a tab whose rows are all snoozed or done still has
    // hidden items, so it does not show the picture.
    m_list->setEntries(std::move(entries), input.now, input.list.isEmpty() && input.hidden.isEmpty());

    const FooterCounts counts = footerCounts(input);
    // Each part gives its label, count, whether it is on, its tip and its action. The bots part is
    // on while the bots are unfolded.
    m_footer->setParts({
        {counts.bots == 1 ? QStringLiteral("bot") : QStringLiteral("bots"), counts.bots, !botsFolded(input),
            QStringLiteral("From bots: listed apart and not counted"), [this] { toggleBots(); }},
        {QStringLiteral("done"), counts.done, m_showHidden == HiddenKind::done,
            QStringLiteral("Done: back when there's news"), [this] { toggleHidden(HiddenKind::done); }},
        {QStringLiteral("snoozed"), counts.snoozed, m_showHidden == HiddenKind::snoozed,
            QStringLiteral("Snoozed for now"), [this] { toggleHidden(HiddenKind::snoozed); }},
    });
}

// Works out which item the pane stands for and replaces the page only when that changes, so a
// redraw of the list does not throw away the open page. A visit goes before the selection.
void ConversationsScreen::rebuildDetail(const ListInput& input)
{
    std::optional<QString> key;
    std::optional<Conversation> shown;
    const std::optional<Conversation> visiting = m_navigation.visiting();
    if (visiting) {
        key = QStringLiteral("visit:") + visiting->key();
    } else if (input.selected) {
        // Two repository tabs that select the same number get the same key, so switching between
        // them keeps the page.
        key = input.tab == ListTab::all ? input.selected->key()
                                        : m_repo.fullName + u'#' + QString::number(input.selected->number);
        shown = input.selected;
    }
    // No key can mean either the empty pane or that nothing has been made yet. The flag tells them
    // apart: on a first refresh with an empty list both keys are none, and without it no pane
    // would be made.
    if (m_detailShown && key == m_detailKey)
        return;
    m_detailShown = true;
    m_detailKey = key;
    if (m_detailPage) {
        m_detailLayout->removeWidget(m_detailPage);
        // Destroyed only once control is back in the event loop, so code of the old page that is
        // still running can finish.
        m_detailPage->deleteLater();
        m_detailPage = nullptr;
    }
    // `shown` is set whenever there is a key without a visit, so the branches below that read it
    // may do so. With no page maker, a repository tab gets no page, hence the null check before
    // adding it.
    if (visiting)
        m_detailPage = new ConversationHost(m_repositories, m_navigation, *visiting, true, m_makePage);
    else if (!key)
        m_detailPage = new EmptyPane(emptyContext());
    else if (m_navigation.listTab() == ListTab::all)
        m_detailPage = new ConversationHost(m_repositories, m_navigation, *shown, false, m_makePage);
    else if (m_makePage)
        m_detailPage = m_makePage(m_repo, *shown);
    if (m_detailPage)
        m_detailLayout->addWidget(m_detailPage);
    // A visit leaves `shown` empty and so does not touch the remembered selection.
    if (shown)
        seedSelection(*shown);
}

// Stores the row the screen fell back to, but only where nothing is stored yet; select, in
// contrast, overwrites.
void ConversationsScreen::seedSelection(const Conversation& item)
{
    const ListTab tab = m_navigation.listTab();
    if (tab == ListTab::all) {
        if (!m_inbox.everywhereSelection())
            m_inbox.setEverywhereSelection(item.key());
        return;
    }
    if (m_navigation.selection().contains(tab))
        return;
    // The selection is set as a whole map, so it starts from a copy that keeps the other tabs'
    // numbers.
    QMap<ListTab, int> selection = m_navigation.selection();
    selection.insert(tab, int(item.number));
    m_navigation.setSelection(selection);
}

// Only stores the choice. The redraw follows from the change notice, and choosing the row already
// shown brings none.
void ConversationsScreen::select(const Conversation& item)
{
    const ListTab tab = m_navigation.listTab();
    if (tab == ListTab::all) {
        m_inbox.setEverywhereSelection(item.key());
        return;
    }
    QMap<ListTab, int> selection = m_navigation.selection();
    selection.insert(tab, int(item.number));
    m_navigation.setSelection(selection);
}

QList<DropItem> ConversationsScreen::rowMenu(const Conversation& item) const
{
    // The actions run after the menu closes, when the screen may be gone; the
    // state objects outlive it.
    Inbox* inbox = &m_inbox;
    Overlays* overlays = &m_overlays;
    ModelClock* clock = &m_clock;
    QList<DropItem> items;
    DropItem open;
    open.title = QStringLiteral("Open on GitHub");
    open.detail = QStringLiteral("↗");
    open.action = [url = item.url] { openExternal(url); };
    items << open;
    DropItem copy;
    copy.title = QStringLiteral("Copy link");
    copy.action = [overlays, url = item.url, number = item.number] {
        QGuiApplication::clipboard()->clear();
        QGuiApplication::clipboard()->setText(url);
        overlays->showToast(QStringLiteral("Copied the link to #") + QString::number(number));
    };
    items << copy;
    // Closed conversations and the other tabs get no snooze or done items.
    if (isWaitingTab(m_navigation.listTab()) && item.state == QLatin1String("open")) {
        DropItem tomorrow;
        tomorrow.title = QStringLiteral("Snooze until tomorrow");
        tomorrow.detail = QStringLiteral("s");
        tomorrow.separatorAbove = true;
        // The date is worked out when the item is clicked, not when the menu is made.
        tomorrow.action = [inbox, clock, item] { inbox->hide(item, snoozeDate(clock->now())); };
        items << tomorrow;
        DropItem week;
        week.title = QStringLiteral("Snooze until next week");
        week.action = [inbox, clock, item] { inbox->hide(item, snoozeWeekDate(clock->now())); };
        items << week;
        DropItem done;
        done.title = QStringLiteral("Done");
        done.detail = QStringLiteral("e");
        // No date means done, where a date means snoozed until then.
        done.action = [inbox, item] { inbox->hide(item, std::nullopt); };
        items << done;
    }
    DropItem sender;
    sender.separatorAbove = true;
    const QString login = item.author;
    // The flag of moveSender says where the author goes: true to the bots, false to the people.
    // The menu offers the side the author is not on.
    if (m_inbox.isBot(login)) {
        sender.title = QStringLiteral("Show ") + login + QStringLiteral(" with people");
        sender.action = [inbox, login] { inbox->moveSender(login, false); };
    } else {
        sender.title = QStringLiteral("Move ") + login + QStringLiteral(" to bots");
        sender.action = [inbox, login] { inbox->moveSender(login, true); };
    }
    items << sender;
    return items;
}

// Steps through the rows that can be seen: while the bots are folded, their rows are left out so
// that the keys do not land on one.
void ConversationsScreen::moveSelection(int step)
{
    const ListInput input = listInput();
    QList<Conversation> visible;
    const bool folded = botsFolded(input);
    for (const Conversation& c : input.list) {
        if (!folded || !m_inbox.isBot(c.author))
            visible << c;
    }
    if (visible.isEmpty())
        return;
    // A selection that is not among these rows counts as position 0.
    const qsizetype at = input.selected ? std::max<qsizetype>(0, indexOfKey(visible, input.selected->key())) : 0;
    // Stays inside the list: on the last of five rows, a step of 1 gives 5, which is held at 4, so
    // the last row stays selected.
    const qsizetype next = std::clamp<qsizetype>(at + step, 0, visible.size() - 1);
    select(visible[next]);
    // The list finds rows by identity, so the key is made with the same tab and conversation that
    // describe the row.
    m_list->scrollToKey(rowIdentity(input.tab, visible[next]));
}

void ConversationsScreen::hideSelected(const std::optional<QDateTime>& until)
{
    const ListTab tab = m_navigation.listTab();
    // On the tab `all` the inbox handles both the hiding and what is selected next.
    if (tab == ListTab::all) {
        m_inbox.hideSelectedWaiting(until);
        return;
    }
    if (tab != ListTab::waiting)
        return;
    const QList<Conversation> whole = list(tab);
    const std::optional<Conversation> selected = selectedThread(whole);
    if (!selected)
        return;
    const qsizetype at = indexOfKey(whole, selected->key());
    if (at < 0)
        return;
    // The neighbour is chosen before the list changes.
    std::optional<qint64> neighbour;
    // The next row is preferred, then the one before. With rows 5, 8 and 9, hiding 8 selects 9 and
    // hiding 9 selects 8; a lone row has no neighbour.
    if (at + 1 < whole.size())
        neighbour = whole[at + 1].number;
    else if (at > 0)
        neighbour = whole[at - 1].number;
    m_inbox.hide(*selected, until);
    QMap<ListTab, int> selection = m_navigation.selection();
    if (neighbour)
        selection.insert(tab, int(*neighbour));
    else
        selection.remove(tab);
    m_navigation.setSelection(selection);
}

void ConversationsScreen::toggleHidden(HiddenKind kind)
{
    // One kind shows at a time: the same kind again closes the section, and the other kind
    // replaces it.
    m_showHidden = m_showHidden == kind ? std::nullopt : std::optional<HiddenKind>(kind);
    refresh();
}

// Does nothing when the list has no row from a person, an empty list included.
void ConversationsScreen::toggleBots()
{
    const ListInput input = listInput();
    const bool person = std::any_of(
        input.list.cbegin(), input.list.cend(), [this](const Conversation& c) { return !m_inbox.isBot(c.author); });
    if (!person)
        return;
    if (botsFolded(input)) {
        m_showBots = true;
        refresh();
        return;
    }
    m_showBots = false;
    // A selected bot's row is about to be folded away, so the selection moves to the first
    // person's row. The check above has shown that there is one, so the search cannot come back
    // empty.
    if (input.selected && m_inbox.isBot(input.selected->author)) {
        const auto firstPerson = std::find_if(
            input.list.cbegin(), input.list.cend(), [this](const Conversation& c) { return !m_inbox.isBot(c.author); });
        select(*firstPerson);
    }
    refresh();
}

void ConversationsScreen::onInboxCommand()
{
    const std::optional<InboxCommand>& command = m_inbox.inboxCommand();
    // Keys are dropped while an idle view shows, and before the first refresh, since there is no
    // current list to act on.
    if (!command || m_view != View::split)
        return;
    switch (command->key) {
    case InboxKey::next:
        moveSelection(1);
        break;
    case InboxKey::previous:
        moveSelection(-1);
        break;
    case InboxKey::snooze:
        hideSelected(snoozeDate(m_clock.now()));
        break;
    case InboxKey::done:
        hideSelected(std::nullopt);
        break;
    case InboxKey::undo:
        // The toast is cleared first, so a toast the undo shows stays.
        if (const std::function<void()> undo = m_overlays.toastUndo()) {
            // `undo` is a copy of its own, so it can still be called after the toast is gone. With
            // no undo on offer, the toast is left alone.
            m_overlays.dismissToast();
            undo();
        }
        break;
    default:
        break;
    }
}
