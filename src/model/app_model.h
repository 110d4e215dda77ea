#pragma once

#include "agents/agent.h"
#include "agents/mission_target.h"
#include "github/cancellation.h"
#include "github/code_request.h"
#include "github/gh_auth.h"
#include "github/gh_notification.h"
#include "github/gh_repo.h"
#include "github/gh_user.h"
#include "github/github.h"
#include "github/rate_limit.h"
#include "inbox/conversation.h"
#include "inbox/hidden_item.h"
#include "inbox/inbox_item.h"
#include "inbox/reply_draft.h"
#include "inbox/saved_search.h"
#include "model/app_section.h"
#include "model/start_failure.h"
#include "platform/network_monitor.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QJsonValue>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>

class ModelClock;
class Mission;

// Records and objects of features that keep their state in the model. The
// model only holds them (shared, so that this header needs none of their
// definitions); each feature reads and writes its own.
class Batch;           // batches/
class ChangesCommand;  // changes/
class CodeAsk;         // agenthelp/
class ConfirmRequest;  // ui/kit/
class ConflictSession; // workingcopy/
class DropState;       // ui/kit/
class InboxCommand;    // inbox/
class NewThread;       // compose/
class RecentPush;      // compose/
class Release;         // services/
class RepoAttention;   // admin/
class ReviewDraftJob;  // agenthelp/
class ShellRun;        // agenthelp/
class TipState;        // ui/kit/
class CommandRequest;  // system/

// The application's one observable root object: the app-wide state every view
// reads, and the operations (verbs) the features call. Exactly one is made
// when the application starts and it lives for the whole run.
//
// Observation: every observed property has a getter, a setter and a change
// signal "<name>Changed". A write of a value equal to the current one (for
// types with equality; records held by shared pointer compare by identity)
// stores it silently; any other write emits. A setter's side effects (the
// settings write-through, clearing `visiting`, clearing the composer, asking
// for a stack-base refresh) run on every write, changed or not.
//
// Settings written through Defaults::shared(): "repo" (selectedRepo; removed
// when nothing is selected) and "recentRepos", both not in showcase mode;
// "listPanel", "missionPanel", "missionsInOnePlace" and "missionAgent" always.
//
// Ownership: missions and batches put into its lists are made with the model
// as their QObject parent. Records of features not defined here are held by
// shared pointer; the model only tells them present from absent.
//
// Threads: GUI thread only, every getter, setter and operation; the tasks the
// model starts run their model work there too. Time comes from the model's
// ModelClock, so tests can drive it.
//
// Operations are declared below grouped by the file that defines them; each
// feature defines its own in its folder.
class AppModel final : public QObject {
    Q_OBJECT
public:
    // The start-up phase: failed (with why), starting, or ready.
    struct Phase {
        enum class Kind { failed, starting, ready };
        Kind kind = Kind::starting;
        std::optional<StartFailure> failure; // only for failed

        static Phase failedWith(StartFailure why) { return {Kind::failed, std::move(why)}; }
        static Phase of(Kind kind) { return {kind, std::nullopt}; }
        friend bool operator==(const Phase&, const Phase&) = default;
    };

    // What the main window shows now: set by the conversation page and the
    // missions views, read by the mission composer. `repo` and `item` are
    // fixed once made.
    struct OnScreen {
        GHRepo repo;
        Conversation item;
        std::optional<QString> head; // the pull request's head branch
        bool fork = false;           // the head lives in a fork
        friend bool operator==(const OnScreen&, const OnScreen&) = default;
    };

    // The pull request a new mission works on, and the issue it starts from.
    struct ComposerTarget {
        GHRepo repo;
        MissionTarget target;
        friend bool operator==(const ComposerTarget&, const ComposerTarget&) = default;
    };
    struct ComposerIssue {
        GHRepo repo;
        qint64 number = 0;
        friend bool operator==(const ComposerIssue&, const ComposerIssue&) = default;
    };

    // How the model meets the rest of the run. Every field has the run's
    // value when left out.
    struct Setup {
        ModelClock* clock = nullptr;            // ModelClock::system(); not owned
        std::optional<QStringList> showcase;    // showcaseRepos()
        std::optional<GhOptions> ghOptions;     // how start-up finds gh; GhOptions {}
        NetworkMonitor* network = nullptr;      // a SystemNetworkMonitor; not owned
    };

    // Gives every property its first value and reads back what the last run
    // left: "inbox.hidden", "search.recent", "inbox.senders", "search.saved",
    // "listPanel", "missionPanel", "missionsInOnePlace", "missionAgent",
    // "recentRepos" and "repo" from Defaults::shared(), and drafts.json from
    // the data folder. A value that can't be read gives the first value and
    // stays stored as it is. `selectedRepo` is set last through its setter,
    // which stores "repo" again (not in showcase mode). Touches no network,
    // starts nothing, never fails.
    explicit AppModel(Setup setup, QObject* parent = nullptr);
    explicit AppModel(QObject* parent = nullptr);
    ~AppModel() override;

    ModelClock& clock() const { return *m_clock; }
    // The showcase repository list this model runs with; showcase mode is on
    // exactly when it is not empty.
    const QStringList& showcase() const { return m_showcase; }
    bool isShowcase() const { return !m_showcase.isEmpty(); }

    // ---- Observed properties ----
    // Start-up, sign-in and sync
    const Phase& phase() const { return m_phase; }
    void setPhase(const Phase& value) { assign(m_phase, value, &AppModel::phaseChanged); }
    int bootStep() const { return m_bootStep; }
    void setBootStep(int value) { assign(m_bootStep, value, &AppModel::bootStepChanged); }
    const std::optional<QDateTime>& retryAt() const { return m_retryAt; }
    void setRetryAt(const std::optional<QDateTime>& value) { assign(m_retryAt, value, &AppModel::retryAtChanged); }
    bool retrying() const { return m_retrying; }
    void setRetrying(bool value) { assign(m_retrying, value, &AppModel::retryingChanged); }
    const std::optional<GitHub>& gh() const { return m_gh; }
    void setGh(const std::optional<GitHub>& value) { assign(m_gh, value, &AppModel::ghChanged); }
    const std::optional<GHUser>& me() const { return m_me; }
    void setMe(const std::optional<GHUser>& value) { assign(m_me, value, &AppModel::meChanged); }
    const std::optional<QDateTime>& lastSync() const { return m_lastSync; }
    void setLastSync(const std::optional<QDateTime>& value) { assign(m_lastSync, value, &AppModel::lastSyncChanged); }
    const std::optional<QString>& syncError() const { return m_syncError; }
    void setSyncError(const std::optional<QString>& value) { assign(m_syncError, value, &AppModel::syncErrorChanged); }
    const std::optional<StartFailure>& syncFailure() const { return m_syncFailure; }
    void setSyncFailure(const std::optional<StartFailure>& value) { assign(m_syncFailure, value, &AppModel::syncFailureChanged); }
    const std::optional<QDateTime>& syncRetryAt() const { return m_syncRetryAt; }
    void setSyncRetryAt(const std::optional<QDateTime>& value) { assign(m_syncRetryAt, value, &AppModel::syncRetryAtChanged); }
    bool syncing() const { return m_syncing; }
    void setSyncing(bool value) { assign(m_syncing, value, &AppModel::syncingChanged); }
    bool refreshing() const { return m_refreshing; }
    void setRefreshing(bool value) { assign(m_refreshing, value, &AppModel::refreshingChanged); }
    const std::optional<RateLimit::Snapshot>& rateLimit() const { return m_rateLimit; }
    void setRateLimit(const std::optional<RateLimit::Snapshot>& value) { assign(m_rateLimit, value, &AppModel::rateLimitChanged); }
    const std::optional<Cancellation>& pollTask() const { return m_pollTask; }
    void setPollTask(const std::optional<Cancellation>& value) { assign(m_pollTask, value, &AppModel::pollTaskChanged); }

    // Repositories and conversations
    const QList<GHRepo>& repos() const { return m_repos; }
    void setRepos(const QList<GHRepo>& value) { assign(m_repos, value, &AppModel::reposChanged); }
    const QMap<QString, GHRepo>& extraRepos() const { return m_extraRepos; }
    void setExtraRepos(const QMap<QString, GHRepo>& value) { assign(m_extraRepos, value, &AppModel::extraReposChanged); }
    // Full name of the selected repository. Stored under "repo" on every
    // write (not in showcase mode); a different value ends the visit.
    const std::optional<QString>& selectedRepo() const { return m_selectedRepo; }
    void setSelectedRepo(const std::optional<QString>& value);
    const std::optional<QString>& pendingRepo() const { return m_pendingRepo; }
    void setPendingRepo(const std::optional<QString>& value) { assign(m_pendingRepo, value, &AppModel::pendingRepoChanged); }
    // Newest first; the writers keep at most 8. Stored under "recentRepos"
    // on every write (not in showcase mode).
    const QStringList& recentRepos() const { return m_recentRepos; }
    void setRecentRepos(const QStringList& value);
    // Open and recently closed conversations of the selected repository.
    // Every write, equal or not, emits stackBasesWanted.
    const QList<Conversation>& threads() const { return m_threads; }
    void setThreads(const QList<Conversation>& value);
    bool threadsLoaded() const { return m_threadsLoaded; }
    void setThreadsLoaded(bool value) { assign(m_threadsLoaded, value, &AppModel::threadsLoadedChanged); }
    const QMap<QString, int>& stackBases() const { return m_stackBases; }
    void setStackBases(const QMap<QString, int>& value) { assign(m_stackBases, value, &AppModel::stackBasesChanged); }
    const QMap<QString, GHRepoSettings>& repoSettings() const { return m_repoSettings; }
    void setRepoSettings(const QMap<QString, GHRepoSettings>& value) { assign(m_repoSettings, value, &AppModel::repoSettingsChanged); }
    const QList<std::shared_ptr<const RepoAttention>>& attention() const { return m_attention; }
    void setAttention(const QList<std::shared_ptr<const RepoAttention>>& value) { assign(m_attention, value, &AppModel::attentionChanged); }
    const QList<std::shared_ptr<const RecentPush>>& recentPushes() const { return m_recentPushes; }
    void setRecentPushes(const QList<std::shared_ptr<const RecentPush>>& value) { assign(m_recentPushes, value, &AppModel::recentPushesChanged); }

    // Inbox and notifications
    // The waiting inbox across repositories. Every write emits
    // stackBasesWanted.
    const QList<InboxItem>& allWaiting() const { return m_allWaiting; }
    void setAllWaiting(const QList<InboxItem>& value);
    bool everywhereLoaded() const { return m_everywhereLoaded; }
    void setEverywhereLoaded(bool value) { assign(m_everywhereLoaded, value, &AppModel::everywhereLoadedChanged); }
    const std::optional<QString>& everywhereSelection() const { return m_everywhereSelection; }
    void setEverywhereSelection(const std::optional<QString>& value) { assign(m_everywhereSelection, value, &AppModel::everywhereSelectionChanged); }
    const QMap<QString, HiddenItem>& hidden() const { return m_hidden; }
    void setHidden(const QMap<QString, HiddenItem>& value) { assign(m_hidden, value, &AppModel::hiddenChanged); }
    const QMap<QString, ReplyDraft>& drafts() const { return m_drafts; }
    void setDrafts(const QMap<QString, ReplyDraft>& value) { assign(m_drafts, value, &AppModel::draftsChanged); }
    const QMap<QString, std::shared_ptr<ReviewDraftJob>>& reviewJobs() const { return m_reviewJobs; }
    void setReviewJobs(const QMap<QString, std::shared_ptr<ReviewDraftJob>>& value) { assign(m_reviewJobs, value, &AppModel::reviewJobsChanged); }
    const QList<Conversation>& recentItems() const { return m_recentItems; }
    void setRecentItems(const QList<Conversation>& value) { assign(m_recentItems, value, &AppModel::recentItemsChanged); }
    const QList<Conversation>& pinnedThreads() const { return m_pinnedThreads; }
    void setPinnedThreads(const QList<Conversation>& value) { assign(m_pinnedThreads, value, &AppModel::pinnedThreadsChanged); }
    const QMap<QString, bool>& senders() const { return m_senders; }
    void setSenders(const QMap<QString, bool>& value) { assign(m_senders, value, &AppModel::sendersChanged); }
    const QList<SavedSearch>& savedSearches() const { return m_savedSearches; }
    void setSavedSearches(const QList<SavedSearch>& value) { assign(m_savedSearches, value, &AppModel::savedSearchesChanged); }
    const QList<GHNotification>& notifications() const { return m_notifications; }
    void setNotifications(const QList<GHNotification>& value) { assign(m_notifications, value, &AppModel::notificationsChanged); }
    const std::shared_ptr<const InboxCommand>& inboxCommand() const { return m_inboxCommand; }
    void setInboxCommand(const std::shared_ptr<const InboxCommand>& value) { assign(m_inboxCommand, value, &AppModel::inboxCommandChanged); }

    // Navigation
    // Writing any section but the inbox ends the visit, even when it already
    // shows; the inbox keeps it.
    AppSection section() const { return m_section; }
    void setSection(AppSection value);
    // Writing another tab (or another selection) ends the visit; an equal
    // write keeps it.
    MissionTab missionTab() const { return m_missionTab; }
    void setMissionTab(MissionTab value);
    const QMap<MissionTab, int>& selection() const { return m_selection; }
    void setSelection(const QMap<MissionTab, int>& value);
    // A conversation opened from a link, a search or another repository and
    // shown in the inbox over its list.
    const std::optional<Conversation>& visiting() const { return m_visiting; }
    void setVisiting(const std::optional<Conversation>& value) { assign(m_visiting, value, &AppModel::visitingChanged); }
    const std::optional<OnScreen>& onScreen() const { return m_onScreen; }
    void setOnScreen(const std::optional<OnScreen>& value) { assign(m_onScreen, value, &AppModel::onScreenChanged); }
    const QString& settingsPane() const { return m_settingsPane; }
    void setSettingsPane(const QString& value) { assign(m_settingsPane, value, &AppModel::settingsPaneChanged); }
    const std::optional<CodeRequest>& codeRequest() const { return m_codeRequest; }
    void setCodeRequest(const std::optional<CodeRequest>& value) { assign(m_codeRequest, value, &AppModel::codeRequestChanged); }
    const std::shared_ptr<const ChangesCommand>& changesCommand() const { return m_changesCommand; }
    void setChangesCommand(const std::shared_ptr<const ChangesCommand>& value) { assign(m_changesCommand, value, &AppModel::changesCommandChanged); }
    int changesReload() const { return m_changesReload; }
    void setChangesReload(int value) { assign(m_changesReload, value, &AppModel::changesReloadChanged); }
    const std::optional<QString>& changesStartReview() const { return m_changesStartReview; }
    void setChangesStartReview(const std::optional<QString>& value) { assign(m_changesStartReview, value, &AppModel::changesStartReviewChanged); }
    int repoMenuRequest() const { return m_repoMenuRequest; }
    void setRepoMenuRequest(int value) { assign(m_repoMenuRequest, value, &AppModel::repoMenuRequestChanged); }

    // Agents, missions and batches
    const QList<Agent>& agents() const { return m_agents; }
    void setAgents(const QList<Agent>& value) { assign(m_agents, value, &AppModel::agentsChanged); }
    const QString& agentID() const { return m_agentID; }
    void setAgentID(const QString& value);
    int agentModelTick() const { return m_agentModelTick; }
    void setAgentModelTick(int value) { assign(m_agentModelTick, value, &AppModel::agentModelTickChanged); }
    const QList<Mission*>& missions() const { return m_missions; }
    void setMissions(const QList<Mission*>& value) { assign(m_missions, value, &AppModel::missionsChanged); }
    const std::optional<QUuid>& selectedMission() const { return m_selectedMission; }
    void setSelectedMission(const std::optional<QUuid>& value) { assign(m_selectedMission, value, &AppModel::selectedMissionChanged); }
    const std::optional<QUuid>& missionBoxFocus() const { return m_missionBoxFocus; }
    void setMissionBoxFocus(const std::optional<QUuid>& value) { assign(m_missionBoxFocus, value, &AppModel::missionBoxFocusChanged); }
    const QList<Batch*>& batches() const { return m_batches; }
    void setBatches(const QList<Batch*>& value) { assign(m_batches, value, &AppModel::batchesChanged); }
    const std::optional<QUuid>& selectedBatch() const { return m_selectedBatch; }
    void setSelectedBatch(const std::optional<QUuid>& value) { assign(m_selectedBatch, value, &AppModel::selectedBatchChanged); }
    bool newBatch() const { return m_newBatch; }
    void setNewBatch(bool value) { assign(m_newBatch, value, &AppModel::newBatchChanged); }
    MissionsPane missionsPane() const { return m_missionsPane; }
    void setMissionsPane(MissionsPane value) { assign(m_missionsPane, value, &AppModel::missionsPaneChanged); }
    const QMap<QString, QList<std::shared_ptr<ShellRun>>>& shellRuns() const { return m_shellRuns; }
    void setShellRuns(const QMap<QString, QList<std::shared_ptr<ShellRun>>>& value) { assign(m_shellRuns, value, &AppModel::shellRunsChanged); }
    const QMap<QString, std::shared_ptr<CodeAsk>>& codeAsks() const { return m_codeAsks; }
    void setCodeAsks(const QMap<QString, std::shared_ptr<CodeAsk>>& value) { assign(m_codeAsks, value, &AppModel::codeAsksChanged); }

    // The mission composer
    // Closing the sheet (true to false) clears the composer's repository,
    // attached conversation, issue, target and quotes; the draft text and the
    // mission to continue stay.
    bool showMissionSheet() const { return m_showMissionSheet; }
    void setShowMissionSheet(bool value);
    bool composerFocused() const { return m_composerFocused; }
    void setComposerFocused(bool value) { assign(m_composerFocused, value, &AppModel::composerFocusedChanged); }
    int composerFocusRequest() const { return m_composerFocusRequest; }
    void setComposerFocusRequest(int value) { assign(m_composerFocusRequest, value, &AppModel::composerFocusRequestChanged); }
    const std::optional<QString>& composerDraft() const { return m_composerDraft; }
    void setComposerDraft(const std::optional<QString>& value) { assign(m_composerDraft, value, &AppModel::composerDraftChanged); }
    const std::optional<GHRepo>& composerRepo() const { return m_composerRepo; }
    void setComposerRepo(const std::optional<GHRepo>& value) { assign(m_composerRepo, value, &AppModel::composerRepoChanged); }
    const std::optional<Conversation>& composerAttached() const { return m_composerAttached; }
    void setComposerAttached(const std::optional<Conversation>& value) { assign(m_composerAttached, value, &AppModel::composerAttachedChanged); }
    const std::optional<ComposerTarget>& composerTarget() const { return m_composerTarget; }
    void setComposerTarget(const std::optional<ComposerTarget>& value) { assign(m_composerTarget, value, &AppModel::composerTargetChanged); }
    const std::optional<ComposerIssue>& composerIssue() const { return m_composerIssue; }
    void setComposerIssue(const std::optional<ComposerIssue>& value) { assign(m_composerIssue, value, &AppModel::composerIssueChanged); }
    const std::optional<QUuid>& composerContinue() const { return m_composerContinue; }
    void setComposerContinue(const std::optional<QUuid>& value) { assign(m_composerContinue, value, &AppModel::composerContinueChanged); }
    const std::optional<QString>& composerQuotes() const { return m_composerQuotes; }
    void setComposerQuotes(const std::optional<QString>& value) { assign(m_composerQuotes, value, &AppModel::composerQuotesChanged); }

    // Panels, sheets and overlays
    // The three panel flags and agentID are stored on every write under
    // "listPanel", "missionPanel", "missionsInOnePlace" and "missionAgent".
    bool showListPanel() const { return m_showListPanel; }
    void setShowListPanel(bool value);
    bool showMissionPanel() const { return m_showMissionPanel; }
    void setShowMissionPanel(bool value);
    bool onePlaceSetting() const { return m_onePlaceSetting; }
    void setOnePlaceSetting(bool value);
    bool showWelcome() const { return m_showWelcome; }
    void setShowWelcome(bool value) { assign(m_showWelcome, value, &AppModel::showWelcomeChanged); }
    const std::optional<int>& tourStep() const { return m_tourStep; }
    void setTourStep(const std::optional<int>& value) { assign(m_tourStep, value, &AppModel::tourStepChanged); }
    bool showSearch() const { return m_showSearch; }
    void setShowSearch(bool value) { assign(m_showSearch, value, &AppModel::showSearchChanged); }
    bool showNewRepo() const { return m_showNewRepo; }
    void setShowNewRepo(bool value) { assign(m_showNewRepo, value, &AppModel::showNewRepoChanged); }
    bool showFeedback() const { return m_showFeedback; }
    void setShowFeedback(bool value) { assign(m_showFeedback, value, &AppModel::showFeedbackChanged); }
    const std::shared_ptr<const NewThread>& newThread() const { return m_newThread; }
    void setNewThread(const std::shared_ptr<const NewThread>& value) { assign(m_newThread, value, &AppModel::newThreadChanged); }
    const std::shared_ptr<ConflictSession>& resolving() const { return m_resolving; }
    void setResolving(const std::shared_ptr<ConflictSession>& value) { assign(m_resolving, value, &AppModel::resolvingChanged); }
    const std::optional<GHRepo>& newRelease() const { return m_newRelease; }
    void setNewRelease(const std::optional<GHRepo>& value) { assign(m_newRelease, value, &AppModel::newReleaseChanged); }
    const std::optional<QList<Conversation>>& bulkMerge() const { return m_bulkMerge; }
    void setBulkMerge(const std::optional<QList<Conversation>>& value) { assign(m_bulkMerge, value, &AppModel::bulkMergeChanged); }
    const std::shared_ptr<const Release>& whatsNew() const { return m_whatsNew; }
    void setWhatsNew(const std::shared_ptr<const Release>& value) { assign(m_whatsNew, value, &AppModel::whatsNewChanged); }
    const std::shared_ptr<const DropState>& dropdown() const { return m_dropdown; }
    void setDropdown(const std::shared_ptr<const DropState>& value) { assign(m_dropdown, value, &AppModel::dropdownChanged); }
    const std::shared_ptr<const ConfirmRequest>& confirm() const { return m_confirm; }
    void setConfirm(const std::shared_ptr<const ConfirmRequest>& value) { assign(m_confirm, value, &AppModel::confirmChanged); }
    const std::shared_ptr<const TipState>& tooltip() const { return m_tooltip; }
    void setTooltip(const std::shared_ptr<const TipState>& value) { assign(m_tooltip, value, &AppModel::tooltipChanged); }
    // Written by the toast() operation below.
    const std::optional<QString>& toast() const { return m_toast; }
    void setToast(const std::optional<QString>& value) { assign(m_toast, value, &AppModel::toastChanged); }
    const std::function<void()>& toastUndo() const { return m_toastUndo; }
    void setToastUndo(const std::function<void()>& value) { assign(m_toastUndo, value, &AppModel::toastUndoChanged); }
    bool busy() const { return m_busy; }
    void setBusy(bool value) { assign(m_busy, value, &AppModel::busyChanged); }
    // ---- Derived values (observed: each has a change signal) ----

    // True while something takes the keyboard: the search palette, the
    // new-repository sheet, the feedback panel, the new issue or pull request
    // panel, the conflict resolver, the new-release sheet, the bulk-merge
    // sheet, the what's-new card, the composer's text field with the focus, or
    // a dropdown. The confirmation card, the hover tip, the toast and the
    // composer sheet by themselves don't count.
    bool overlayShowing() const;
    // How many notification threads are unread.
    int unreadNotificationCount() const;

    // ---- Untracked bookkeeping: no view draws these, writes notify nobody ----
    std::optional<Cancellation> retryTask;     // the pending start-up retry
    int startAttempts = 0;                     // failed start-ups, for the delay
    std::optional<Cancellation> syncRetryTask; // the pending sync retry
    int syncAttempts = 0;                      // failed syncs, for the delay
    std::optional<Cancellation> draftSave;     // the pending delayed save of the drafts file
    struct SpotlightOpen {
        QString key;
        QDateTime at;
    };
    std::optional<SpotlightOpen> lastSpotlight;          // the last Spotlight item opened
    std::optional<SavedSearch> searchSelectedSaved;       // chosen in the search palette
    std::optional<QDateTime> attentionLoadedAt;           // when `attention` last loaded
    std::optional<Cancellation> batchLoop;                // the batch scheduler
    QMap<QString, QRectF> anchors;     // control frames by anchor id, where cards attach
    QMap<QString, QRectF> anchorCards; // card frames by anchor id
    QList<std::shared_ptr<const CommandRequest>> commandQueue; // arrived before start-up ended
    std::function<void()> openMainWindow;  // set by the menu-bar icon once shown
    QDateTime lastInput = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC); // the user's last key press
    std::optional<Cancellation> saveTask;  // the pending debounced save of the missions file
    bool missionsRestored = false;         // the missions file was read (or needn't be)
    QList<QJsonValue> keptRecords;         // missions-file entries that didn't become missions
    QSet<QString> removedMissions;         // ids (upper-case UUID text) deleted during the run

    // ---- Operations ----

    // toast.cpp: the outcome line of a user action. Shows `text` (with `undo`
    // when given) at once, replacing any toast; it clears itself 3 seconds
    // later, 6 seconds with an undo, but only while the same text (exact
    // comparison) still shows. Returns at once.
    void toast(const QString& text, std::function<void()> undo = {});
    // Clears the toast and its undo at once.
    void dismissToast();

    // repo_lookup.cpp: repository records by full name. Synchronous, never
    // fail.
    // The repository in `repos` whose full name equals `fullName` exactly
    // (letter case matters), else the one `extraRepos` holds under that name.
    std::optional<GHRepo> repoNamed(const QString& fullName) const;
    // The first repository in `repos` whose full name equals `fullName` when
    // both are lower-cased (links, notifications and stored missions spell
    // names their own way); none otherwise.
    std::optional<GHRepo> userRepoIgnoringCase(const QString& fullName) const;
    // The repository the app shows: the one in `repos` named exactly
    // `selectedRepo`, else the first of `repos`; none without repositories.
    std::optional<GHRepo> currentRepo() const;
    // Fetches a repository the model doesn't hold and keeps it in
    // `extraRepos` under `fullName` as given. Sends nothing when repoNamed
    // finds it, without a client, or for a name that is not "owner/name"
    // (isFullName); a failed request leaves no trace. Never throws.
    QCoro::Task<> loadExtraRepo(QString fullName);

    // ==== Start-up, sign-in, sync and loading ====
    // @@start-up@@
    // start_up.cpp: signs the user in and brings the model to ready: the
    // token from gh, the inbox cache (ready at once when it loads), the
    // signed-in user (then the emoji list, not awaited), the repositories;
    // then ready, the queued command-line requests, a sync, the showcase
    // screen, the poll, the waiting searches and the notifications; outside
    // showcase mode the settings of renamed repositories; last the installed
    // agents, the missions and the batches. Does nothing while `gh` is set.
    // A failure clears `gh`, fails the phase with its StartFailure and
    // schedules a retry; after the cache has shown, a failure of the user or
    // the repositories is booked as a failed sync instead and start-up ends
    // ready. A cancelled request ends it with only `gh` cleared. The first
    // call starts the network monitor, whose satisfied reports restart a
    // start-up, then a sync, that failed offline. Never throws.
    QCoro::Task<> start();
    // Schedules the next start-up after the start-up delay (retry_delay.h).
    void scheduleStartRetry(const StartFailure& failure);
    // Cancels the pending start-up retry, clears `retryAt` and `gh`, and runs
    // a whole start-up. Never throws.
    QCoro::Task<> retryStartNow();
    // Keeps Setup's gh options and network monitor for start-up; the
    // constructor calls it, a test may swap them before start().
    void takeStartUpSetup(const Setup& setup);
    // The monitor of the network path: Setup's, else the system's, made on
    // first use (making it starts nothing).
    NetworkMonitor& network();
    // The options start-up and the sync retry find gh with.
    GhOptions ghOptions() const;

    // sync.cpp: the open (up to 5 pages of 100) and recently closed (50)
    // conversations of a repository, fetched at once and joined (first entry
    // of each number wins), newest update first. Throws the failing request's
    // error; GitHubError::message for a name that is not "owner/name".
    static QCoro::Task<QList<GHIssue>> fetchThreads(GitHub gh, QString fullName);
    // Refreshes `threads` of the current repository (the fetched list with
    // the pinned ones it lacks); a failure is booked with recordSyncFailure
    // and `threads` stays. A result for a repository that is no longer the
    // current one is dropped. Nothing without a client or a repository.
    // Never throws.
    QCoro::Task<> sync();
    // Books a good load: lastSync now, failure fields cleared, the sync back-off
    // reset and its pending retry cancelled.
    void syncSucceeded();
    // Ends a sync: `refreshing` false, `rateLimit` copied from RateLimit.
    void finishSync();
    // Books a failed sync: `syncError` the error's description, `syncFailure`
    // its StartFailure, and the sync retry scheduled.
    void recordSyncFailure(std::exception_ptr error);
    // (Re)starts the 60-second poll: every 60 seconds after the last pass
    // ended, sync, refreshWaiting and loadNotifications. Cancelling
    // `pollTask` ends it before its next pass. Returns at once.
    void startPolling();
    // Schedules the next sync after the sync delay (retry_delay.h).
    void scheduleSyncRetry(const StartFailure& failure);
    // Cancels the pending sync retry, runs a sync with `syncing` set; after a
    // refused token or a missing sign-in asks gh for the token again first
    // (a failure there is dropped). Never throws.
    QCoro::Task<> retrySyncNow();

    // repo_loading.cpp: fills `repos`: the user's repositories that are not
    // archived, most recently pushed first (at most 20 pages of 100); throws
    // the client's error and keeps `repos` when that fails. In showcase mode
    // the public showcase repositories that load, one after another, with
    // `selectedRepo` kept when listed, else the first; never throws there.
    // Nothing without a client.
    QCoro::Task<> loadRepos();
    // notifications_loading.cpp: `notifications` becomes the unread threads
    // (at most 5 pages) and the 30 most recent ones they lack, newest first;
    // the unread threads go to Notifier::notifyNew. A failed unread request
    // changes nothing; a failed recent one narrows the list to the unread.
    // Nothing without a client or in showcase mode. Never throws.
    QCoro::Task<> loadNotifications();

    // inbox_cache.cpp: fills the user, repositories, conversations and
    // waiting items from the inbox cache; false, changing nothing, in
    // showcase mode or when the file is missing, does not decode or holds no
    // repository.
    bool loadInboxCache();
    // Writes the inbox cache from the current user, repositories,
    // conversations and waiting items, in the background; nothing in showcase
    // mode, without a user or repositories, or with no repository selected.
    void saveInboxCache();
    // spotlight.cpp: the desktop search index of the waiting, recent and
    // pinned items.
    void updateSpotlight();
    // command_queue.cpp: runs the command-line requests queued during
    // start-up and empties the queue.
    void drainCommandQueue();
    // A command-line request link (host "_cli").
    void handleCommandURL(const QUrl& url);
    // showcase_open.cpp: in showcase mode with QUILLMORE_SHOWCASE_OPEN set,
    // opens the screen it names.
    QCoro::Task<> openShowcase();
    // recent_pushes.cpp (compose/): the user's recently pushed branches
    // without a pull request, into `recentPushes`. Never throws.
    QCoro::Task<> loadRecentPushes();

private:
    std::optional<GhOptions> m_ghOptions;                  // Setup's, else the defaults
    NetworkMonitor* m_network = nullptr;                   // not owned
    std::unique_ptr<NetworkMonitor> m_systemNetwork;       // made when Setup gave none

public:
    // ==== The waiting inbox and derived lists ====
    // @@inbox@@
    // waiting_search.cpp: runs the waiting searches (one GitHub issue search
    // per reason, all at once, through the client held when it starts) and
    // stores `allWaiting`, sorted by reason, then newest update first; an item
    // found twice keeps the lower reason. A failed search keeps its reason's
    // earlier items; when every search fails nothing changes. After a stored
    // result: everywhereLoaded, saveInboxCache, updateSpotlight,
    // draftReviewsForYou, and on the next turn loadAttention(false). In
    // showcase mode only everywhereLoaded is set; without a client or a user
    // nothing happens. Holds the model weakly. Never throws.
    QCoro::Task<> refreshWaiting();
    // derived_lists.cpp: worked out afresh on every read.
    // Numbers of the pull requests the missions opened in the current
    // repository.
    QSet<qint64> missionPullNumbers() const;
    // The current repository's open conversations that wait on the user.
    QList<Conversation> waitingThreads() const;
    // pinned_threads.cpp: `list` followed by the pinned conversations of
    // `fullName` (letter case ignored) whose number it lacks, in pinned order.
    QList<Conversation> mergePinned(const QList<Conversation>& list, const QString& fullName) const;
    // senders.cpp (inbox/): whether the login counts as a bot, by `senders`
    // and else by its "[bot]" ending; the conversations by people first, then
    // those by bots, each group in its old order.
    bool isBot(const QString& login) const;
    QList<Conversation> peopleBeforeBots(const QList<Conversation>& list) const;
    // review_drafts.cpp (agenthelp/): starts background review drafts for the
    // pull requests that wait for the user's review.
    void draftReviewsForYou();
    // attention.cpp (admin/): loads the attention strip into `attention` and
    // `attentionLoadedAt`. Nothing in showcase mode or without a client, and,
    // unless forced, nothing while the last load is under 300 seconds old.
    // Never throws.
    QCoro::Task<> loadAttention(bool force);

    // ==== Opening repositories, conversations, notifications and links ====
    // @@opening@@
    // opening.cpp: makes `fullName` ("owner/name") the shown repository with
    // its freshly loaded conversations: `pendingRepo` names it while the list
    // loads, and the last opening started wins (an earlier one's result is
    // dropped). Then `selectedRepo` is it, it leads `recentRepos` (at most 8),
    // no tab has a selection, and `threads` is the list with the pinned
    // conversations it lacks (`threadsLoaded` true, a good sync booked); when
    // there is no client or the load fails, `threads` is empty,
    // `threadsLoaded` false and a sync runs. The shown repository with a
    // non-empty list only clears `pendingRepo`. A name that is not
    // "owner/name" (isFullName) changes nothing. Never throws.
    QCoro::Task<> openRepo(QString fullName);
    // Shows conversation `number` of `threads` in the inbox under the tab it
    // belongs to (waiting, else pulls or issues while open, else closed) and
    // selects it there. False, changing nothing, when `threads` lacks it.
    bool selectThread(qint64 number);
    // Opens `target` of repository `fullName` in the Code section, opening
    // the repository first when it is not the current one; each call makes a
    // new `codeRequest`. While Code is held back it opens the target's web
    // page instead. A name that is not "owner/name" does nothing.
    QCoro::Task<> openInCode(QString fullName, CodeTarget target);
    // section_gate.cpp: true for sections other than missions, code and
    // changes; for those, while held back, shows the "coming soon" toast and
    // gives false.
    bool ensureSectionAvailable(AppSection section);
    // conversation_opening.cpp (inbox/): conversation `number` of `fullName`,
    // fetched from GitHub; none without a client, for a name that is not
    // "owner/name" or a number below 1, and when the request fails (no
    // message). Never throws.
    QCoro::Task<std::optional<Conversation>> fetchConversation(QString fullName, qint64 number);
    // Shows `item` in the application: in its repository's list when the user
    // has the repository (opened first when another one shows; the item is
    // pinned and added to the list when missing, then selected), as a visit
    // over the current list when the repository had to be fetched, else its
    // web page. Never throws.
    QCoro::Task<> openConversation(Conversation item);
    // notification_actions.cpp: opens what a notification is about (the Code
    // section, the conversation, or its web page), the opening going on in a
    // task of its own, and marks it read before returning.
    void openNotification(const GHNotification& notification);
    // Marks an unread notification read at once in `notifications` (when an
    // equal entry is there) and tells GitHub in the background, the outcome
    // unread and unreported. Nothing without a client; an id that is not a
    // name segment is never sent.
    void markNotificationRead(const GHNotification& notification);
    // Marks every notification read at once and tells GitHub in the
    // background; nothing without a client or when none is unread.
    void markAllNotificationsRead();
    // app_links.cpp: a link in the schemes "quillmore" and "quillmore-dev":
    // "<scheme>://owner/name[/route[/number]]" opens one of the user's
    // repositories (letter case ignored), then selects the number or shows
    // the route's section and tab; host "_cli" goes to handleCommandURL.
    // Anything else is ignored. Returns at once; the opening goes on in a
    // task of its own.
    void handleAppURL(const QUrl& url);
    // Restores, shows, raises and activates a main window (a top-level widget
    // whose objectName begins with "main"; a shown one before a closed one),
    // else calls `openMainWindow` when set and activates the window it made.
    void bringMainWindowForward();

    // ==== The missions file, starting missions and shut-down ====
    // @@missions@@
    // missions_file.cpp: the missions file, "missions.json" in the data
    // folder. It is shared with other runs: entries this run cannot turn into
    // missions (not objects, not decodable, of a repository or agent not
    // available now) are kept and written back as they were.
    // Installs the mission hooks on every call (Mission::onChange schedules a
    // save, Mission::onEnded posts the mission-ended notification unless the
    // mission belongs to a batch, then steps the batches; both hold the model
    // weakly). The first call then reads the file: its missions go in front of
    // `missions` and `missionsRestored` becomes true at once; their diffs load
    // afterwards, one after another. A missing file only sets the flag; a
    // damaged one (not JSON, not an array) is first copied aside as
    // "missions.unreadable-<seconds since 1970 by the model's clock>.json".
    // Showcase mode reads nothing. Never throws.
    QCoro::Task<> loadMissions();
    // Writes the missions file now, atomically: the records of `missions` in
    // list order, then the entries of the file on disk (else `keptRecords`)
    // that are no mission of this run and not in `removedMissions`. Does
    // nothing before the file was read or in showcase mode; failures are
    // silent and leave the file as it was.
    void saveMissions();
    // saveMissions one second from now on the model's clock, replacing the
    // save that is pending (`saveTask`): a burst of changes ends in one save.
    void scheduleMissionSave();

    // mission_starting.cpp: the composer's send. `text` is trimmed by the
    // caller and may be empty. Clears the composer's issue, target,
    // attachment, quotes and mission to continue, then: a mission to continue
    // that is running gets the text (`interrupt`: stop and send once stopped);
    // one that has finished runs a follow-up with `agent` (within the spending
    // cap, else a toast); otherwise a new mission goes to the front of
    // `missions`, is saved and started. Text written by other people (the
    // composer's quotes, an attached issue by someone else) marks the mission
    // untrusted on every path, and reaches an agent that runs commands
    // without asking only with `outsideTextConfirmed`, the person's explicit
    // word for it. Returns at once; the run's own failures go to its log.
    void startMission(const QString& text, const Agent& agent, bool interrupt, bool outsideTextConfirmed = false);
    // Goes ahead with the plan `mission` brought back (`editedPlan` when the
    // person changed it), with its own agent and model, within the spending
    // cap (else a toast). Returns at once.
    void continueMission(Mission* mission, const std::optional<QString>& editedPlan,
                         bool outsideTextConfirmed = false);
    // The first mission, in list order, of the repository named exactly
    // `fullName` started from conversation `number` that is active, has a
    // worktree or has a pull request; none otherwise.
    Mission* missionForPull(const QString& fullName, qint64 number) const;
    // Brings `mission` to the front: on the missions screen (missions in one
    // place, or the section still coming soon), else in the side panel of
    // its repository, which starts opening when it doesn't show.
    void openMission(Mission* mission);
    // The composer for a new mission: the sheet (missions in one place) or
    // the side panel, with the focus. Nothing while the section is held back.
    void openComposer();

    // shut_down.cpp: the application is quitting. Cancels the poll, stops
    // every mission in the quitting form (a running agent's process group
    // gets SIGTERM, then SIGKILL 0.3 s later, while this waits) and saves the
    // missions file. Blocks the GUI thread for that time.
    void shutDown();
    // Removes `mission` for good: its worktree and branch (Mission::remove),
    // its place in `missions`, the selection of it, and its entry in the
    // missions file, which is saved at once. The mission object stays with
    // the model, its parent, so whoever still holds it finds it intact. When
    // Mission::remove kept the worktree (its uncommitted work could not be
    // copied to the Trash), the mission stays listed and stored and a toast
    // says why; deleting it again tries again. Never throws.
    QCoro::Task<> deleteMission(Mission* mission);

    // batches.cpp: restores the batches from their file.
    void loadBatches();
    // The batch that holds `mission`, or null.
    Batch* batchFor(const Mission* mission) const;
    // One pass of the batch scheduler.
    void stepBatches();

Q_SIGNALS:
    // Start-up, sign-in and sync
    void phaseChanged();
    void bootStepChanged();
    void retryAtChanged();
    void retryingChanged();
    void ghChanged();
    void meChanged();
    void lastSyncChanged();
    void syncErrorChanged();
    void syncFailureChanged();
    void syncRetryAtChanged();
    void syncingChanged();
    void refreshingChanged();
    void rateLimitChanged();
    void pollTaskChanged();

    // Repositories and conversations
    void reposChanged();
    void extraReposChanged();
    void selectedRepoChanged();
    void pendingRepoChanged();
    void recentReposChanged();
    void threadsChanged();
    void threadsLoadedChanged();
    void stackBasesChanged();
    void repoSettingsChanged();
    void attentionChanged();
    void recentPushesChanged();

    // Inbox and notifications
    void allWaitingChanged();
    void everywhereLoadedChanged();
    void everywhereSelectionChanged();
    void hiddenChanged();
    void draftsChanged();
    void reviewJobsChanged();
    void recentItemsChanged();
    void pinnedThreadsChanged();
    void sendersChanged();
    void savedSearchesChanged();
    void notificationsChanged();
    void inboxCommandChanged();

    // Navigation
    void sectionChanged();
    void missionTabChanged();
    void selectionChanged();
    void visitingChanged();
    void onScreenChanged();
    void settingsPaneChanged();
    void codeRequestChanged();
    void changesCommandChanged();
    void changesReloadChanged();
    void changesStartReviewChanged();
    void repoMenuRequestChanged();

    // Agents, missions and batches
    void agentsChanged();
    void agentIDChanged();
    void agentModelTickChanged();
    void missionsChanged();
    void selectedMissionChanged();
    void missionBoxFocusChanged();
    void batchesChanged();
    void selectedBatchChanged();
    void newBatchChanged();
    void missionsPaneChanged();
    void shellRunsChanged();
    void codeAsksChanged();

    // The mission composer
    void showMissionSheetChanged();
    void composerFocusedChanged();
    void composerFocusRequestChanged();
    void composerDraftChanged();
    void composerRepoChanged();
    void composerAttachedChanged();
    void composerTargetChanged();
    void composerIssueChanged();
    void composerContinueChanged();
    void composerQuotesChanged();

    // Panels, sheets and overlays
    void showListPanelChanged();
    void showMissionPanelChanged();
    void onePlaceSettingChanged();
    void showWelcomeChanged();
    void tourStepChanged();
    void showSearchChanged();
    void showNewRepoChanged();
    void showFeedbackChanged();
    void newThreadChanged();
    void resolvingChanged();
    void newReleaseChanged();
    void bulkMergeChanged();
    void whatsNewChanged();
    void dropdownChanged();
    void confirmChanged();
    void tooltipChanged();
    void toastChanged();
    void toastUndoChanged();
    void busyChanged();
    void overlayShowingChanged();
    void unreadNotificationCountChanged();

    // Emitted on every write of `threads` and `allWaiting`, changed or not:
    // the pull requests' stack bases should be looked up again. The
    // pull-request operations connect it to their debounced refresh.
    void stackBasesWanted();

private:
    template <class T, class Signal>
    bool assign(T& member, const T& value, Signal signal)
    {
        if constexpr (std::equality_comparable<T>) {
            if (member == value) {
                member = value;
                return false;
            }
        }
        member = value;
        Q_EMIT(this->*signal)();
        return true;
    }

    void updateOverlayShowing();
    void clearVisiting();

    ModelClock* m_clock;
    QStringList m_showcase;
    bool m_overlayShowing = false;
    int m_unreadNotificationCount = 0;

    // Start-up, sign-in and sync
    Phase m_phase;
    int m_bootStep = 0;
    std::optional<QDateTime> m_retryAt;
    bool m_retrying = false;
    std::optional<GitHub> m_gh;
    std::optional<GHUser> m_me;
    std::optional<QDateTime> m_lastSync;
    std::optional<QString> m_syncError;
    std::optional<StartFailure> m_syncFailure;
    std::optional<QDateTime> m_syncRetryAt;
    bool m_syncing = false;
    bool m_refreshing = false;
    std::optional<RateLimit::Snapshot> m_rateLimit;
    std::optional<Cancellation> m_pollTask;

    // Repositories and conversations
    QList<GHRepo> m_repos;
    QMap<QString, GHRepo> m_extraRepos;
    std::optional<QString> m_selectedRepo;
    std::optional<QString> m_pendingRepo;
    QStringList m_recentRepos;
    QList<Conversation> m_threads;
    bool m_threadsLoaded = false;
    QMap<QString, int> m_stackBases;
    QMap<QString, GHRepoSettings> m_repoSettings;
    QList<std::shared_ptr<const RepoAttention>> m_attention;
    QList<std::shared_ptr<const RecentPush>> m_recentPushes;

    // Inbox and notifications
    QList<InboxItem> m_allWaiting;
    bool m_everywhereLoaded = false;
    std::optional<QString> m_everywhereSelection;
    QMap<QString, HiddenItem> m_hidden;
    QMap<QString, ReplyDraft> m_drafts;
    QMap<QString, std::shared_ptr<ReviewDraftJob>> m_reviewJobs;
    QList<Conversation> m_recentItems;
    QList<Conversation> m_pinnedThreads;
    QMap<QString, bool> m_senders;
    QList<SavedSearch> m_savedSearches;
    QList<GHNotification> m_notifications;
    std::shared_ptr<const InboxCommand> m_inboxCommand;

    // Navigation
    AppSection m_section = AppSection::inbox;
    MissionTab m_missionTab = MissionTab::waiting;
    QMap<MissionTab, int> m_selection;
    std::optional<Conversation> m_visiting;
    std::optional<OnScreen> m_onScreen;
    QString m_settingsPane = QStringLiteral("general");
    std::optional<CodeRequest> m_codeRequest;
    std::shared_ptr<const ChangesCommand> m_changesCommand;
    int m_changesReload = 0;
    std::optional<QString> m_changesStartReview;
    int m_repoMenuRequest = 0;

    // Agents, missions and batches
    QList<Agent> m_agents;
    QString m_agentID = QStringLiteral("claude");
    int m_agentModelTick = 0;
    QList<Mission*> m_missions;
    std::optional<QUuid> m_selectedMission;
    std::optional<QUuid> m_missionBoxFocus;
    QList<Batch*> m_batches;
    std::optional<QUuid> m_selectedBatch;
    bool m_newBatch = false;
    MissionsPane m_missionsPane = MissionsPane::missions;
    QMap<QString, QList<std::shared_ptr<ShellRun>>> m_shellRuns;
    QMap<QString, std::shared_ptr<CodeAsk>> m_codeAsks;

    // The mission composer
    bool m_showMissionSheet = false;
    bool m_composerFocused = false;
    int m_composerFocusRequest = 0;
    std::optional<QString> m_composerDraft;
    std::optional<GHRepo> m_composerRepo;
    std::optional<Conversation> m_composerAttached;
    std::optional<ComposerTarget> m_composerTarget;
    std::optional<ComposerIssue> m_composerIssue;
    std::optional<QUuid> m_composerContinue;
    std::optional<QString> m_composerQuotes;

    // Panels, sheets and overlays
    bool m_showListPanel = true;
    bool m_showMissionPanel = true;
    bool m_onePlaceSetting = true;
    bool m_showWelcome = false;
    std::optional<int> m_tourStep;
    bool m_showSearch = false;
    bool m_showNewRepo = false;
    bool m_showFeedback = false;
    std::shared_ptr<const NewThread> m_newThread;
    std::shared_ptr<ConflictSession> m_resolving;
    std::optional<GHRepo> m_newRelease;
    std::optional<QList<Conversation>> m_bulkMerge;
    std::shared_ptr<const Release> m_whatsNew;
    std::shared_ptr<const DropState> m_dropdown;
    std::shared_ptr<const ConfirmRequest> m_confirm;
    std::shared_ptr<const TipState> m_tooltip;
    std::optional<QString> m_toast;
    std::function<void()> m_toastUndo;
    bool m_busy = false;
};
