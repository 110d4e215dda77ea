#pragma once

#include "admin/new_release.h"
#include "agenthelp/agent_publish.h"
#include "agenthelp/code_asks.h"
#include "agenthelp/drafts_for_you.h"
#include "agenthelp/review_drafts.h"
#include "attention/attention.h"
#include "batches/batches.h"
#include "bulk/bulk_merge.h"
#include "changes/changes_requests.h"
#include "compose/compose.h"
#include "desktop/command_requests.h"
#include "desktop/desktop_search.h"
#include "desktop/search_hot_key.h"
#include "core/task_slot.h"
#include "github/gh_auth.h"
#include "inbox/inbox.h"
#include "inbox/inbox_cache.h"
#include "inbox/notifications.h"
#include "palette/search_palette.h"
#include "missioncomposer/mission_composer.h"
#include "missions/mission_list.h"
#include "onboarding/tour.h"
#include "model/feature_gate.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "workflows/actions_tabs.h"
#include "platform/json_file_writer.h"
#include "pulls/writes/pull_actions.h"
#include "agenthelp/agent_help.h"
#include "pulls/replies/saved_replies.h"
#include "pulls/stack_bases.h"
#include "maker/github_status.h"
#include "maker/switches.h"
#include "settings/whats_new.h"
#include "maker/updates.h"
#include "settings/settings_state.h"
#include "desktop/notifier.h"
#include "workingcopy/conflict_resolving.h"
#include "workingcopy/pull_checkouts.h"

#include <QFuture>
#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class LoginItem;
class ModelClock;
class NetworkMonitor;

// The application's one owning root. Exactly one is made when the application
// starts and it lives for the whole run. It creates the state objects (the
// core ones: Session, Repositories, Navigation, Overlays; the features:
// Inbox, Notifications, MissionList, MissionComposer, Compose, PullActions,
// StackBases, Attention, BulkMerge, AgentHelp, ReviewDrafts, DraftsForYou, AgentPublish, SavedReplies, Batches; the
// remote Switches and GitHubStatus; the FeatureGate; and the Opener, whose
// verbs reach across them), owns the file writer, the notifier, the clock and
// the poll, wires the reactions between the objects with signal connections
// (in its constructor, the one place), and runs start-up and shut-down. It
// declares nothing of a feature: views are handed the objects they show.
//
// Threads: GUI thread only; the tasks it starts run their model work there
// too. Time comes from the model's ModelClock, so tests can drive it.
class AppModel final : public QObject {
    Q_OBJECT
public:
    // How the model meets the rest of the run. Every field has the run's
    // value when left out.
    struct Setup {
        ModelClock* clock = nullptr; // ModelClock::system(); not owned
        std::optional<QStringList> showcase; // showcaseRepos()
        std::optional<GhOptions> ghOptions; // how start-up finds gh; GhOptions {}
        NetworkMonitor* network = nullptr; // a SystemNetworkMonitor; not owned
        // Whether the user is in the application; the application's state when absent.
        std::function<bool()> appActive;
        LoginItem* loginItem = nullptr; // LoginItem::system(); not owned
        std::optional<QString> version; // the running version the what's-new check compares; appVersion()
    };

    // Makes every state object, each reading back what the last run left.
    // Touches no network, starts nothing, never fails.
    explicit AppModel(Setup setup, QObject* parent = nullptr);
    explicit AppModel(QObject* parent = nullptr);
    ~AppModel() override;

    ModelClock& clock() const { return *m_clock; }
    // The entry that opens the application at login.
    LoginItem& loginItem() const { return *m_loginItem; }
    JsonFileWriter& fileWriter() { return m_writer; }
    Notifier& notifier() { return m_notifier; }
    PullCheckouts& pullCheckouts() { return m_pullCheckouts; }
    Session& session() { return m_session; }
    Overlays& overlays() { return m_overlays; }
    Repositories& repositories() { return m_repositories; }
    Navigation& navigation() { return m_navigation; }
    Inbox& inbox() { return m_inbox; }
    Notifications& notifications() { return m_notifications; }
    MissionList& missions() { return m_missions; }
    Opener& opener() { return m_opener; }
    SearchPalette& searchPalette() { return m_searchPalette; }
    MissionComposer& composer() { return m_composer; }
    Compose& compose() { return m_compose; }
    PullActions& pullActions() { return m_pullActions; }
    Attention& attention() { return m_attention; }
    BulkMerge& bulkMerge() { return m_bulkMerge; }
    FeatureGate& featureGate() { return m_featureGate; }
    StackBases& stackBases() { return m_stackBases; }
    AgentHelp& agentHelp() { return m_agentHelp; }
    ReviewDrafts& reviewDrafts() { return m_reviewDrafts; }
    DraftsForYou& draftsForYou() { return m_draftsForYou; }
    AgentPublish& agentPublish() { return m_agentPublish; }
    SavedReplies& savedReplies() { return m_savedReplies; }
    ConflictResolving& resolving() { return m_resolving; }
    ChangesRequests& changesRequests() { return m_changesRequests; }
    Batches& batches() { return m_batches; }
    CodeAsks& codeAsks() { return m_codeAsks; }
    // The repository whose new-release panel is open.
    NewRelease& newRelease() { return m_newRelease; }
    // The settings pane the settings screen shows.
    SettingsState& settings() { return m_settings; }
    // The requests of the `quillmore` command.
    CommandRequests& commandRequests() { return m_commandRequests; }
    // The maker's feature switches, which the feature and section gates read.
    Switches& switches() { return m_switches; }
    // What GitHub's status page says of the parts the application depends on.
    GitHubStatus& gitHubStatus() { return m_gitHubStatus; }
    // The what's-new card's release and its check.
    WhatsNew& whatsNew() { return m_whatsNew; }
    // What the desktop's search finds of the application.
    DesktopSearch& desktopSearch() { return m_desktopSearch; }
    // The global hot key's setting and what a press does.
    SearchHotKey& searchHotKey() { return m_searchHotKey; }
    // Whether a newer version exists, and its checks.
    Updates& updates() { return m_updates; }
    // The guided tour over the main window.
    Tour& tour() { return m_tour; }
    // The Actions tabs' state, kept beyond their views while a start is followed.
    ActionsTabs& actionsTabs() { return m_actionsTabs; }

    // Signs the user in and brings the model to ready: the token from gh, the
    // inbox cache (ready at once when it loads), the signed-in user (then the
    // emoji list, not awaited), the repositories; then ready, a sync, the
    // poll, the waiting searches and the notifications; outside showcase mode
    // the settings of renamed repositories; last the installed agents and the
    // missions. Does nothing while the session has a client. A failure clears
    // the client, fails the phase and schedules a retry (Session::startFailed);
    // after the cache has shown, a failure of the user or the repositories is
    // booked as a failed sync instead and start-up ends ready. A cancelled
    // request ends it with only the client cleared. The first call starts the
    // network monitor, whose satisfied reports restart a start-up, then a
    // sync, that failed offline. Runs again whenever the session asks
    // (Session::startWanted). Never throws.
    QCoro::Task<> start();

    // Until firstFrameShown(), start() shows the inbox cache and then waits
    // to run its child processes (the login shell and gh): the window's first
    // frame waits for none of them.
    void waitForFirstFrame();
    void firstFrameShown();
    // Reads the inbox cache on a worker thread for the next start() to take,
    // so that what comes before that start runs beside the read.
    void readInboxCacheAhead();

    // (Re)starts the 60-second poll: every 60 seconds after the last pass
    // ended, the sync, the waiting searches and the notifications, in that
    // order, each awaited. Returns at once.
    void startPolling();
    // Ends the poll before its next pass.
    void stopPolling();
    bool isPolling() const { return m_poll.isRunning(); }

    // A sync, then the waiting searches (after a bulk merge, or asked for
    // from the tray's panel). Never throws.
    QCoro::Task<> syncAndRefreshWaiting();

    // The application is quitting: the poll ends, every mission stops
    // (MissionList::shutDown), a pending save of the drafts is written, and
    // the writer finishes every write asked. Blocks the GUI thread for that
    // time.
    void shutDown();

Q_SIGNALS:
    void firstFrameCame();

private:
    static QCoro::Task<> poll(QPointer<AppModel> model, Cancellation cancel);
    // What a satisfied network path restarts: a start-up that failed offline,
    // else a sync that did.
    void networkCameBack();

    ModelClock* m_clock;
    LoginItem* m_loginItem;
    bool m_waitingForFrame = false;
    bool m_frameShown = false;
    QFuture<std::optional<InboxCache>> m_cacheAhead;
    JsonFileWriter m_writer;
    Switches m_switches;
    GitHubStatus m_gitHubStatus;
    Notifier m_notifier;
    Session m_session;
    Overlays m_overlays;
    Repositories m_repositories;
    Navigation m_navigation;
    Inbox m_inbox;
    Notifications m_notifications;
    MissionList m_missions;
    Opener m_opener;
    SearchPalette m_searchPalette;
    MissionComposer m_composer;
    Compose m_compose;
    PullActions m_pullActions;
    PullCheckouts m_pullCheckouts;
    Attention m_attention;
    BulkMerge m_bulkMerge;
    FeatureGate m_featureGate;
    StackBases m_stackBases;
    AgentHelp m_agentHelp;
    ReviewDrafts m_reviewDrafts;
    DraftsForYou m_draftsForYou;
    AgentPublish m_agentPublish;
    SavedReplies m_savedReplies;
    ConflictResolving m_resolving;
    ChangesRequests m_changesRequests;
    Batches m_batches;
    CodeAsks m_codeAsks;
    NewRelease m_newRelease;
    SettingsState m_settings;
    CommandRequests m_commandRequests;
    WhatsNew m_whatsNew;
    DesktopSearch m_desktopSearch;
    SearchHotKey m_searchHotKey;
    Updates m_updates;
    Tour m_tour;
    ActionsTabs m_actionsTabs;
    TaskSlot m_poll;
};
