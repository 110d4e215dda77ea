#pragma once

#include "github/gh_repo.h"
#include "records/conversation.h"
#include "inbox/inbox_item.h"
#include "model/app_section.h"
#include "model/drop_state.h"
#include "ui/inbox/conversation_host.h"
#include "ui/inbox/list_entries.h"
#include "ui/kit/empty_pane.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class Compose;
class Attention;
class AttentionStrip;
class BulkMerge;
class ConversationList;
class FeatureGate;
class Inbox;
class InboxFooter;
class ListTabs;
class MissionList;
class ModelClock;
class Navigation;
class Opener;
class Overlays;
class QHBoxLayout;
class QStackedLayout;
class QVBoxLayout;
class Repositories;
class Session;

// The screen of the inbox section for one repository: a list column (the tab
// switcher, the painted list of the current tab with its group headers,
// folded bots and hidden section, and the footer's counted toggles) beside a
// detail pane, in the shell's split screen; the idle view while the lists
// load. Each repository tab remembers its selected number and the tab `all`
// its item key in the navigation and the inbox, so a selection survives
// switching tabs and making the screen again. The inbox keys move the
// selection, snooze, mark done and undo.
//
// The detail pane shows the selected item's page, made by `makePage` (the
// conversation page); an item of the tab `all` and a visit go through a
// ConversationHost, which finds or fetches their repository first.
//
// The main view makes one for the shown repository with this constructor and
// makes a new one when the repository changes. The state objects outlive it.
// GUI thread only.
class ConversationsScreen : public QWidget {
    Q_OBJECT
public:
    ConversationsScreen(Inbox& inbox, Repositories& repositories, Navigation& navigation, Session& session,
        Overlays& overlays, Opener& opener, MissionList& missions, ModelClock& clock, Attention& attention,
        BulkMerge& bulkMerge, const FeatureGate& featureGate, GHRepo repo, ConversationHost::PageMaker makePage = {},
        QWidget* parent = nullptr);

    const GHRepo& repo() const { return m_repo; }
    // Adds the compose feature's views to the list column: the "+" menu
    // beside the tabs and the recent-push banner above the list.
    void addComposeViews(Compose& compose);

    // What each tab lists, in the model's order.
    QList<Conversation> list(ListTab tab) const;
    // The selected row of the current repository tab among its rows `shown`
    // (the remembered number, else the first row), and of the tab `all` among
    // its `visible` items (the remembered key, else the first item); none for
    // an empty list.
    std::optional<Conversation> selectedThread(const QList<Conversation>& shown) const;
    std::optional<InboxItem> selectedWaiting(const QList<InboxItem>& visible) const;
    EmptyContext emptyContext() const;

    // The right-click menu of a row.
    QList<DropItem> rowMenu(const Conversation& item) const;
    // Moves the selection `step` rows through the rows that show (no
    // wrapping) and scrolls the new row into view.
    void moveSelection(int step);
    // Hides the selected item of a waiting tab (until `until`, or done) and
    // selects its neighbour in the whole list.
    void hideSelected(const std::optional<QDateTime>& until);
    void toggleHidden(HiddenKind kind);
    void toggleBots();
    // Offers `updates` for approve-and-merge, when merging is not switched off.
    void approveDependencyUpdates(const QList<Conversation>& updates);

    // What the list of the current tab is made of now.
    ListInput listInput() const;

    // For tests and the main view.
    ListTabs* tabs() const { return m_tabs; }
    ConversationList* listView() const { return m_list; }
    InboxFooter* footer() const { return m_footer; }
    // The attention strip of the current tab; none on the other tabs.
    AttentionStrip* attentionStrip() const { return m_strip; }
    // "idle everywhere", "idle" or "split".
    QString shownView() const;
    // The item the detail pane stands for: its key ("visit:" and the key for
    // a visit), or none for the empty pane; and the pane's widget.
    std::optional<QString> detailKey() const { return m_detailKey; }
    QWidget* detailPage() const { return m_detailPage; }
    // How many times the list and the detail were worked out.
    int rebuilds() const { return m_rebuilds; }

private:
    enum class View { idleEverywhere, idle, split };
    View wantedView() const;
    void refresh();
    void rebuildList(const ListInput& input);
    void rebuildDetail(const ListInput& input);
    void seedSelection(const Conversation& item);
    // The selection kept for the current tab: an item's key on the tab
    // "all", a number on the others.
    std::optional<QString> storedSelection() const;
    void select(const Conversation& item);
    void onInboxCommand();
    void placeAttentionStrip();
    QHash<QString, InboxReason> waitingReasons() const;
    QSet<qint64> missionPulls() const;

    Inbox& m_inbox;
    Repositories& m_repositories;
    Navigation& m_navigation;
    Session& m_session;
    Overlays& m_overlays;
    Opener& m_opener;
    MissionList& m_missions;
    ModelClock& m_clock;
    Attention& m_attention;
    BulkMerge& m_bulkMerge;
    const FeatureGate& m_featureGate;
    const GHRepo m_repo;
    ConversationHost::PageMaker m_makePage;

    std::optional<HiddenKind> m_showHidden;
    bool m_showBots = false;

    QStackedLayout* m_stack;
    std::optional<View> m_view;
    int m_rebuilds = 0;
    QWidget* m_idle = nullptr;
    QWidget* m_split = nullptr;
    ListTabs* m_tabs;
    QHBoxLayout* m_header;
    QVBoxLayout* m_column;
    ConversationList* m_list;
    QVBoxLayout* m_stripPlace;
    AttentionStrip* m_strip = nullptr;
    InboxFooter* m_footer;
    QVBoxLayout* m_detailLayout;
    QWidget* m_detailPage = nullptr;
    std::optional<QString> m_detailKey;
    bool m_detailShown = false;
    // The kept selection as the last rebuild left it.
    std::optional<QString> m_shownSelection;
};
