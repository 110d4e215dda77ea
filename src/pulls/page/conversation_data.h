#pragma once

#include "agents/mission_target.h"
#include "core/change_coalescer.h"
#include "core/task_slot.h"
#include "github/diff_line.h"
#include "github/gh_comment.h"
#include "github/gh_pull.h"
#include "github/gh_repo.h"
#include "github/gh_review.h"
#include "github/github.h"
#include "github/pr_check.h"
#include "records/conversation.h"
#include "pulls/writes/review_thread.h"
#include "pulls/merge_gate.h"
#include "pulls/reviews/dependency_review.h"
#include "pulls/stack_pull.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <variant>

class ModelClock;
class Navigation;
class Overlays;
class PullActions;
class Session;

// What the page of one pull request or issue fetched from GitHub, and what
// follows from it alone. It belongs to one conversation (repository and
// number) for its whole life: `setItem` only takes newer versions of it.
//
// Loading runs in the data's task (`start`, ended by `stop`): a load, then
// for an open pull request the refresh loop on the model's clock. What a
// stopped task fetched afterwards is dropped, and a failed fetch never
// empties a field that was loaded before.
//
// Every field is an observed property: a getter, a setter that stores an
// equal value silently, and its own change signal; views follow the one
// coalesced change (`changes`) instead. Derived values are worked out on
// every call. GUI thread only; every task holds the data weakly.
class ConversationData final : public QObject {
    Q_OBJECT
public:
    // All must outlive the data.
    ConversationData(Session& session, Navigation& navigation, PullActions& actions, ModelClock& clock,
        Overlays& overlays, GHRepo repo, Conversation item, QObject* parent = nullptr);
    ~ConversationData() override;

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

    // ---- Fetched ----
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
    const std::optional<QList<ReviewThread>>& threads() const { return m_threads; }
    void setThreads(const std::optional<QList<ReviewThread>>& value);
    // GitHub's message when the last read of the threads failed; cleared by
    // the next that succeeds. Noted as `threads`.
    const std::optional<QString>& threadsError() const { return m_threadsError; }
    void setThreadsError(const std::optional<QString>& value);
    const QMap<QString, QString>& viewedFiles() const { return m_viewedFiles; }
    void setViewedFiles(const QMap<QString, QString>& value);
    // The anchors of the rows of `diff`, kept with it.
    const QSet<QString>& diffKeys() const { return m_diffKeys; }
    bool checksLoaded() const { return m_checksLoaded; }
    void setChecksLoaded(bool value);
    const QList<GHReviewComment>& reviewComments() const { return m_reviewComments; }
    void setReviewComments(const QList<GHReviewComment>& value);
    const std::optional<GHPull>& pull() const { return m_pull; }
    void setPull(const std::optional<GHPull>& value);
    const QList<DiffLine>& diff() const { return m_diff; }
    void setDiff(const QList<DiffLine>& value); // also recomputes diffKeys; marks the diff loaded
    // Whether a diff came back, an empty one included: an empty diff is then
    // no longer loading. Its change is noted as `diff`.
    bool diffLoaded() const { return m_diffLoaded; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    void setLoadError(const std::optional<QString>& value);
    const std::optional<MergeGate>& gate() const { return m_gate; }
    void setGate(const std::optional<MergeGate>& value); // toasts a removal from the queue
    const DependencyReview::State& deps() const { return m_deps; }
    void setDeps(const DependencyReview::State& value);
    const std::optional<QString>& depsKey() const { return m_depsKey; }
    void setDepsKey(const std::optional<QString>& value);
    const QList<StackPull>& stack() const { return m_stack; }
    void setStack(const QList<StackPull>& value);

    // ---- Derived values ----
    // The mission target of the head: absent for issues and before `pull`.
    std::optional<MissionTarget> missionTarget() const;
    // The head repository's name when GitHub no longer names it.
    static QString deletedForkName();
    // The signed-in user may push to the repository.
    bool canPush() const;
    bool canPushBranch() const;
    // Threads neither resolved nor outdated; absent before threads load.
    std::optional<int> unresolvedCount() const;
    // Stack blocker, the gate's blockers in its order, unread threads,
    // dependency blocker.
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
    // An open pull request takes new line comments, replies and resolves.
    bool canWriteLineComments() const;
    // The viewed states loaded and the pull request's node id known.
    bool canMarkFilesViewed() const;
    // The signed-in login; empty before sign-in.
    QString me() const;
    // The client, unless `cancel` fired.
    std::optional<GitHub> client(const Cancellation& cancel) const;

    // ---- The task ----
    // Loads, then runs the refresh loop of an open pull request. Restarts a
    // running task. Without a client yet (the inbox cache shows before
    // sign-in) it begins once the client comes.
    void start();
    // Ends the task; what it still fetches is dropped.
    void stop();
    bool isRunning() const { return m_task.isRunning(); }
    // The full load, beside the task (after an edit); a stop drops what it
    // fetches afterwards.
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

    // ---- One change for views ----
    // One flag per observed property above.
    enum class Change : ChangeCoalescer::Flags {
        item = 1u << 0,
        comments = 1u << 1,
        checks = 1u << 2,
        preview = 1u << 3,
        reviews = 1u << 4,
        behindBy = 1u << 5,
        threads = 1u << 6,
        viewedFiles = 1u << 7,
        checksLoaded = 1u << 8,
        reviewComments = 1u << 9,
        pull = 1u << 10,
        diff = 1u << 11,
        loadError = 1u << 12,
        gate = 1u << 13,
        deps = 1u << 14,
        depsKey = 1u << 15,
        stack = 1u << 16,
        diffKeys = 1u << 17,
    };
    Q_DECLARE_FLAGS(Changes, Change)
    // Every change of the data within one turn of the event loop, as one
    // `changed(flags)` after it: what views listen to.
    ChangeCoalescer& changes() { return m_changes; }

Q_SIGNALS:
    void itemChanged();
    void commentsChanged();
    void checksChanged(); // checks and checksSHA
    void previewChanged();
    void reviewsChanged();
    void behindByChanged();
    void threadsChanged();
    void viewedFilesChanged();
    void diffKeysChanged();
    void checksLoadedChanged();
    void reviewCommentsChanged();
    void pullChanged();
    void diffChanged();
    void loadErrorChanged();
    void gateChanged();
    void depsChanged();
    void depsKeyChanged();
    void stackChanged();
    // The running checks of one head commit have all finished; the toast is
    // shown. For the desktop notification.
    void checksFinished(const QString& repo, qint64 number, const QString& title, bool failed);
    // A dependency review of a new head loaded: whether its card should open
    // (it names changes that block the merge).
    void depsReviewed(bool open);

private:
    QCoro::Task<> pageTask(Cancellation cancel);
    QCoro::Task<> loadWith(Cancellation cancel);
    QCoro::Task<> reloadPullWith(Cancellation cancel);
    QCoro::Task<> refreshDependencyReview(Cancellation cancel);
    QCoro::Task<int> loadBehindBy(GitHub gh, GHPull pull);
    void storeGate(const std::optional<MergeGate>& gate);
    // Threads read, or why they couldn't be (a caller's cancellation aside).
    void storeThreads(const std::variant<QList<ReviewThread>, std::exception_ptr>& outcome);
    void announceFinishedChecks();

    ChangeCoalescer m_changes;
    Session& m_session;
    Navigation& m_navigation;
    PullActions& m_actions;
    ModelClock& m_clock;
    Overlays& m_overlays;
    const GHRepo m_repo;
    Conversation m_item;
    TaskSlot m_task;
    Cancellation m_life; // fired when the task stops or the data goes
    // A start before sign-in, held until the client comes.
    QMetaObject::Connection m_startOnClient;

    QList<GHComment> m_comments;
    std::optional<QString> m_checksSHA;
    std::optional<QString> m_preview;
    QList<GHReview> m_reviews;
    QList<PRCheck> m_checks;
    int m_behindBy = 0;
    std::optional<QList<ReviewThread>> m_threads;
    std::optional<QString> m_threadsError;
    QMap<QString, QString> m_viewedFiles;
    QSet<QString> m_diffKeys;
    bool m_checksLoaded = false;
    QList<GHReviewComment> m_reviewComments;
    std::optional<GHPull> m_pull;
    QList<DiffLine> m_diff;
    bool m_diffLoaded = false;
    std::optional<QString> m_loadError;
    std::optional<MergeGate> m_gate;
    DependencyReview::State m_deps;
    std::optional<QString> m_depsKey;
    QList<StackPull> m_stack;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ConversationData::Changes)
