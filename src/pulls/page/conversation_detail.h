#pragma once

#include "agents/mission_target.h"
#include "core/task_slot.h"
#include "github/diff_line.h"
#include "github/gh_comment.h"
#include "github/gh_pull.h"
#include "github/gh_repo.h"
#include "github/gh_review.h"
#include "github/gh_user.h"
#include "github/github.h"
#include "github/pr_check.h"
#include "inbox/conversation.h"
#include "inbox/inbox_key.h"
#include "inbox/pending_comment.h"
#include "pulls/actions/review_thread.h"
#include "pulls/actions/suggestion.h"
#include "pulls/merge_gate.h"
#include "pulls/page/page_reviewer.h"
#include "pulls/reviews/dependency_review.h"
#include "pulls/stack_pull.h"

#include <QMap>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AgentHelp;
class FeatureGate;
class MergeChoice;
class QWidget;
class Inbox;
class Mission;
class MissionComposer;
class MissionList;
class ModelClock;
class Navigation;
class Opener;
class Overlays;
class OwnTexts;
class PullActions;
class ReplyBox;
class Repositories;
class SavedReplies;
class Session;

// The page of one pull request or issue: everything it fetched from GitHub
// and every choice the user made on it, for as long as the host keeps it.
// A page belongs to one conversation (repository and number) for its whole
// life: a host makes a fresh page for another conversation, and `setItem`
// only takes newer versions of the same one.
//
// Loading runs in the page's task (`start`, ended by `stop`): a load, then
// for an open pull request the refresh loop on the model's clock. What a
// stopped task fetched afterwards is dropped, and a failed fetch never
// empties a field that was loaded before.
//
// Every field is an observed property: a getter, a setter that stores an
// equal value silently, and its own change signal. Derived values are
// worked out on every call. GUI thread only; every task holds the page
// weakly.
class ConversationDetail final : public QObject {
    Q_OBJECT
public:
    // What the page reaches in the model; all must outlive the page.
    struct Services {
        Session& session;
        Repositories& repositories;
        Navigation& navigation;
        Overlays& overlays;
        Inbox& inbox;
        MissionList& missions;
        MissionComposer& composer;
        PullActions& actions;
        FeatureGate& features;
        Opener& opener;
        ModelClock& clock;
        AgentHelp& agentHelp;
        SavedReplies& savedReplies;
    };

    ConversationDetail(Services services, GHRepo repo, Conversation item, QObject* parent = nullptr);
    ~ConversationDetail() override;

    // ---- Inputs ----
    const GHRepo& repo() const { return m_repo; }
    const Conversation& item() const { return m_item; }
    // A newer version of the same conversation (same repository text and
    // number); another conversation is refused (false). A changed `updated`
    // starts a load.
    bool setItem(const Conversation& value);
    // The repository text, "#" and the number: the key of drafts and loads.
    QString key() const { return m_item.key(); }
    bool isOpen() const;
    bool isPull() const { return m_item.isPR; }

    // ---- State ----
    QString tab() const { return m_tab; } // "conversation" or "checks"
    void setTab(const QString& value);
    const QList<GHComment>& comments() const { return m_comments; }
    void setComments(const QList<GHComment>& value);
    const std::optional<QString>& checksSHA() const { return m_checksSHA; }
    const std::optional<QString>& preview() const { return m_preview; }
    void setPreview(const std::optional<QString>& value);
    const QList<GHReview>& reviews() const { return m_reviews; }
    void setReviews(const QList<GHReview>& value);
    // Failing first, then running, neutral, passed, skipped; by name within one.
    const QList<PRCheck>& checks() const { return m_checks; }
    // Stores both together: the checks of head commit `sha`, put in order.
    void setChecks(const QList<PRCheck>& value, const std::optional<QString>& sha);
    int behindBy() const { return m_behindBy; }
    void setBehindBy(int value);
    const QSet<QString>& unfolded() const { return m_unfolded; }
    void setUnfolded(const QSet<QString>& value);
    const QSet<QString>& closed() const { return m_closed; }
    void setClosed(const QSet<QString>& value);
    bool unfoldAll() const { return m_unfoldAll; }
    void setUnfoldAll(bool value);
    const QSet<QString>& openBotRuns() const { return m_openBotRuns; }
    void setOpenBotRuns(const QSet<QString>& value);
    const std::optional<QList<ReviewThread>>& threads() const { return m_threads; }
    void setThreads(const std::optional<QList<ReviewThread>>& value);
    const QMap<QString, QString>& viewedFiles() const { return m_viewedFiles; }
    void setViewedFiles(const QMap<QString, QString>& value);
    const std::optional<DiffNav>& diffNav() const { return m_diffNav; }
    void setDiffNav(const std::optional<DiffNav>& value);
    // A pending scroll target: "page-top", "page-diff" or a message's id.
    const std::optional<QString>& jumpTo() const { return m_jumpTo; }
    void setJumpTo(const std::optional<QString>& value);
    // The anchors of the rows of `diff`, kept with it.
    const QSet<QString>& diffKeys() const { return m_diffKeys; }
    bool checksLoaded() const { return m_checksLoaded; }
    void setChecksLoaded(bool value);
    const std::optional<GHReviewComment>& focusComment() const { return m_focusComment; }
    void setFocusComment(const std::optional<GHReviewComment>& value);
    const QList<GHReviewComment>& reviewComments() const { return m_reviewComments; }
    void setReviewComments(const QList<GHReviewComment>& value);
    const QSet<QString>& openAgentDiffs() const { return m_openAgentDiffs; }
    void setOpenAgentDiffs(const QSet<QString>& value);
    const std::optional<GHPull>& pull() const { return m_pull; }
    void setPull(const std::optional<GHPull>& value);
    const QList<DiffLine>& diff() const { return m_diff; }
    void setDiff(const QList<DiffLine>& value); // also recomputes diffKeys
    const std::optional<QString>& loadError() const { return m_loadError; }
    void setLoadError(const std::optional<QString>& value);
    const std::optional<QString>& mergeSHA() const { return m_mergeSHA; }
    void setMergeSHA(const std::optional<QString>& value);
    const std::optional<MergeGate>& gate() const { return m_gate; }
    void setGate(const std::optional<MergeGate>& value); // toasts a removal from the queue
    const DependencyReview::State& deps() const { return m_deps; }
    void setDeps(const DependencyReview::State& value);
    const std::optional<QString>& depsKey() const { return m_depsKey; }
    void setDepsKey(const std::optional<QString>& value);
    bool depsOpen() const { return m_depsOpen; }
    void setDepsOpen(bool value);
    const QList<StackPull>& stack() const { return m_stack; }
    void setStack(const QList<StackPull>& value);

    // The reply box: its text, mode, verdict and the pending line comments
    // the diff adds to; every change of the text or the pending comments is
    // stored as the conversation's draft.
    ReplyBox& replyBox() const { return *m_replyBox; }
    // The user's own texts: which one is in its editor, saves and deletes.
    OwnTexts& ownTexts() const { return *m_ownTexts; }

    // ---- Derived values ----
    bool canStartMission() const;
    QString agentName() const;
    // The mission target of the head: absent for issues and before `pull`.
    std::optional<MissionTarget> missionTarget() const;
    // The head repository's name when GitHub no longer names it.
    static QString deletedForkName();
    bool canPushBranch() const;
    bool canPushMission(const Mission& mission) const;
    // The conversation's mission: the one working on the pull request, or
    // the one started from the issue; none without one.
    Mission* itemMission() const;
    // The conversation's mission while it prepares or runs and is not idle; else none.
    Mission* runningMission() const;
    // Threads neither resolved nor outdated; absent before threads load.
    std::optional<int> unresolvedCount() const;
    // Stack blocker, the gate's blockers in its order, dependency blocker.
    QList<MergeGate::Blocker> blockers() const;
    bool hardBlocked() const;
    bool canMerge() const;
    bool canUpdateBranch() const;
    bool canSetDraft() const;
    int failingChecks() const;
    int runningChecks() const;
    // `pull.base.ref`, else the repository's default branch.
    QString baseBranch() const;
    // The first thread holding the comment; none before threads load.
    std::optional<ReviewThread> threadForComment(const GHReviewComment& comment) const;
    // Absent for issues and before `pull` loads.
    std::optional<QList<PageReviewer>> reviewers() const;
    bool canEditReviewers() const;

    // ---- The page's task ----
    // Shown: remembers the item as recent, restores the draft, loads, then
    // runs the refresh loop of an open pull request. Restarts a running task.
    void start();
    // Gone from the screen: ends the task; what it still fetches is dropped.
    void stop();
    bool isRunning() const { return m_task.isRunning(); }
    // The full load, beside the page's task (after an edit); a stop drops
    // what it fetches afterwards.
    QCoro::Task<> load();
    // The pull request, its checks, how far behind and the gate again.
    QCoro::Task<> reloadPull();
    // The line comments and the threads again, side by side.
    QCoro::Task<> reloadThreads();
    // The refresh loop: waits on the model clock (10 s while a check runs,
    // the merge state is unknown or the pull request is queued, else 60 s)
    // and re-reads the pull request, its checks and gate.
    QCoro::Task<> watchPull(Cancellation cancel);
    // The wait the loop would choose now, in milliseconds.
    qint64 refreshInterval() const;

    // ---- Drafts, commands and jumps ----
    void restoreDraft();
    void handleCommand(InboxKey key);
    void jump(const QString& anchor);
    // Follows the live diff of the item's mission while it runs; ends at
    // once without one, else when the run is over or `cancel` fires.
    QCoro::Task<> followMissionDiff(Cancellation cancel);
    // Takes a pending `jumpTo` off (opening a folded message) and gives it
    // to the view to scroll to.
    std::optional<QString> takeJump();

    // ---- Merge controls ----
    // Makes the merge options shown inside the merge card (a view, given by
    // the host): the choice, the methods allowed, whether auto-merge is
    // offered, and the branch offered for deletion.
    using MergeOptionsMaker = std::function<QWidget*(MergeChoice& choice, QStringList methods, bool offerAuto,
                                                     std::optional<QString> branch)>;
    void setMergeOptionsMaker(MergeOptionsMaker maker);
    // Each asks through a confirmation card anchored at the header action.
    void mergeAction();
    void queueAction();
    void updateAction();
    void dequeueAction();
    void autoMergeOffAction();
    void revertAction();
    QCoro::Task<bool> setDraft(bool draft);
    void startMission();
    // The merge key and button: remember the head seen, then mergeAction.
    void mergeFromHead();

    // ---- Diff section ----
    void setResolved(const ReviewThread& thread, bool resolved);
    QCoro::Task<bool> sendLineReply(GHReviewComment comment, QString text);
    // Asks to commit the suggestion; `replaced` are the lines it replaces as
    // the comment saw them, so a changed file is refused.
    void confirmSuggestion(const GHReviewComment& comment, const Suggestion& suggestion, const QStringList& replaced);
    void commitSuggestion(GHReviewComment comment, Suggestion suggestion, QStringList replaced);
    void markFileViewed(const QString& path, bool viewed);
    // An open pull request takes new line comments, replies and resolves.
    bool canWriteLineComments() const;
    // The viewed states loaded and the pull request's node id known.
    bool canMarkFilesViewed() const;
    void closeItem();

    // ---- Reviewers ----
    // The card's people before the fetch: Copilot, requested, reviewers.
    QList<ReviewerPerson> reviewerPeople() const;
    // The ids the card starts ticked.
    QSet<QString> requestedReviewerIds() const;
    // Makes the picker shown inside the reviewer card (a view, given by the
    // host), which keeps the choice for as long as it shows.
    using ReviewerPickerMaker = std::function<QWidget*(std::shared_ptr<ReviewerChoice> choice)>;
    void setReviewerPickerMaker(ReviewerPickerMaker maker);
    // Opens the reviewer card at the reviewers of the triage row, its people
    // growing by the assignable users and teams once fetched. Nothing before
    // the pull request loads.
    void editReviewers();
    // Fills the choice with the assignable users (3 pages) and teams (1
    // page), each empty on failure; without a client it stays loading.
    QCoro::Task<> loadReviewerPeople(QPointer<ReviewerChoice> choice);
    // The card's confirm: sends what changed, nothing when nothing did.
    void applyReviewers(const ReviewerChoice& choice);
    // Asks the ids in `ask` and withdraws those in `release` ("team:" ids
    // are teams), Copilot first when newly ticked; reloads after a success.
    QCoro::Task<> sendReviewers(QStringList ask, QStringList release);

Q_SIGNALS:
    void itemChanged();
    void tabChanged();
    void commentsChanged();
    void checksChanged(); // checks and checksSHA
    void previewChanged();
    void reviewsChanged();
    void behindByChanged();
    void unfoldedChanged();
    void closedChanged();
    void unfoldAllChanged();
    void openBotRunsChanged();
    void threadsChanged();
    void viewedFilesChanged();
    void diffNavChanged();
    void jumpToChanged();
    void diffKeysChanged();
    void checksLoadedChanged();
    void focusCommentChanged();
    void reviewCommentsChanged();
    void openAgentDiffsChanged();
    void pullChanged();
    void diffChanged();
    void loadErrorChanged();
    void mergeSHAChanged();
    void gateChanged();
    void depsChanged();
    void depsKeyChanged();
    void depsOpenChanged();
    void stackChanged();
    // The running checks of one head commit have all finished; the toast is
    // shown. For the desktop notification.
    void checksFinished(const QString& repo, qint64 number, const QString& title, bool failed);

private:
    struct Fetched;
    QCoro::Task<> pageTask(Cancellation cancel);
    QCoro::Task<> loadWith(Cancellation cancel);
    QCoro::Task<> reloadPullWith(Cancellation cancel);
    QCoro::Task<> refreshDependencyReview(Cancellation cancel);
    QCoro::Task<QList<PRCheck>> loadChecksOf(GitHub gh, QString sha);
    QCoro::Task<int> loadBehindBy(GitHub gh, GHPull pull);
    void saveDraft();
    // Hands the reply box what it reads of the page and the model.
    void feedReplyBox();
    void storeGate(const std::optional<MergeGate>& gate);
    void announceFinishedChecks();
    QCoro::Task<> runMerge(bool autoMerge, QString method, bool deleteBranch, QStringList methods,
                           std::optional<QString> branch, QString base);
    QCoro::Task<> runUpdate(QString base, std::optional<QString> head);
    QCoro::Task<> runThenReload(QCoro::Task<bool> action);
    QCoro::Task<> runRevert(QString nodeId);
    QCoro::Task<> runSuggestion(GHReviewComment comment, Suggestion suggestion, QStringList replaced);
    QCoro::Task<> sendViewed(GitHub gh, QString nodeId, QString path, bool viewed, std::optional<QString> previous);
    QCoro::Task<> sendResolved(ReviewThread thread, bool resolve);
    std::optional<GitHub> client(const Cancellation& cancel) const;

    Services m_services;
    const GHRepo m_repo;
    Conversation m_item;
    TaskSlot m_task;
    MergeOptionsMaker m_mergeOptionsMaker;
    ReviewerPickerMaker m_reviewerPickerMaker;
    Cancellation m_life; // fired when the page stops or goes
    ReplyBox* m_replyBox;
    OwnTexts* m_ownTexts;
    bool m_restoringDraft = false;

    QString m_tab = QStringLiteral("conversation");
    QList<GHComment> m_comments;
    std::optional<QString> m_checksSHA;
    std::optional<QString> m_preview;
    QList<GHReview> m_reviews;
    QList<PRCheck> m_checks;
    int m_behindBy = 0;
    QSet<QString> m_unfolded;
    QSet<QString> m_closed;
    bool m_unfoldAll = false;
    QSet<QString> m_openBotRuns;
    std::optional<QList<ReviewThread>> m_threads;
    QMap<QString, QString> m_viewedFiles;
    std::optional<DiffNav> m_diffNav;
    std::optional<QString> m_jumpTo;
    QSet<QString> m_diffKeys;
    bool m_checksLoaded = false;
    std::optional<GHReviewComment> m_focusComment;
    QList<GHReviewComment> m_reviewComments;
    QSet<QString> m_openAgentDiffs;
    std::optional<GHPull> m_pull;
    QList<DiffLine> m_diff;
    std::optional<QString> m_loadError;
    std::optional<QString> m_mergeSHA;
    std::optional<MergeGate> m_gate;
    DependencyReview::State m_deps;
    std::optional<QString> m_depsKey;
    bool m_depsOpen = false;
    QList<StackPull> m_stack;
};
