#pragma once

#include "github/gh_milestone.h"
#include "github/gh_pull.h"
#include "github/gh_repo.h"
#include "github/gh_review.h"
#include "github/github.h"
#include "github/pr_check.h"
#include "records/conversation.h"
#include "records/pending_comment.h"
#include "pulls/writes/review_thread.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Inbox;
class MissionList;
class Overlays;
class Repositories;
class Session;

// The writes a user makes to a pull request or issue on GitHub. Most run
// through perform, which finds the client and the repository, marks the model
// busy, sends the action's requests, tells the outcome on the toast line and,
// after a success, refreshes the shown repository and the waiting inbox.
// Merging and re-running a check send their requests without it.
//
// Every toast names the item as "#" and its number; a failure's toast is the
// error's own sentence, never offered with an undo. An undo runs the opposite
// operation as a new task holding this object weakly, with its own toast and
// refresh. Threads: GUI thread only; every task holds this object weakly.
class PullActions final : public QObject {
    Q_OBJECT
public:
    // Sends an action's requests, given the client and the repository's full
    // name; its result is not read.
    using Action = std::function<QCoro::Task<>(GitHub gh, QString repo)>;

    PullActions(Session& session, Repositories& repositories, Overlays& overlays, Inbox& inbox,
        const MissionList& missions, QObject* parent = nullptr);

    // The runs of perform in flight. Overlays::busy is on while any is, so a
    // second run's controls stay held back until both have finished.
    int running() const { return m_running; }

    // Runs `action` in the conversation's repository (else the current one's)
    // with the session's client. On success: `label` (when given) with
    // `undo` on the toast line, busy released, then the sync and the waiting
    // searches awaited, then true. On failure: the error's sentence, busy
    // released, nothing refreshed, false. Without a client, or without a
    // repository that is "owner/name", false at once: nothing sent, no toast,
    // busy untouched. Never throws.
    QCoro::Task<bool> perform(
        std::optional<QString> label, Conversation conversation, std::function<void()> undo, Action action);

    // ---- Replies, reviewers and threads ----

    // Answers `comment` in its thread: "Replied on line L of #N".
    QCoro::Task<bool> replyToComment(Conversation conversation, GHReviewComment comment, QString text);
    // Asks the users and teams to review, then withdraws the others' requests
    // (a failed request leaves the withdrawal unsent). With all four lists
    // empty nothing is sent, nothing shown and the result is true.
    QCoro::Task<bool> updateReviewers(Conversation conversation, QStringList askUsers, QStringList askTeams,
        QStringList withdrawUsers, QStringList withdrawTeams);
    // The reply a diff line's thread sends: replyToComment under the page's name.
    QCoro::Task<bool> replyOnLine(GHReviewComment comment, QString text, Conversation conversation);
    // Resolves the thread (or unresolves it), with an undo that does the
    // opposite.
    QCoro::Task<bool> setThreadResolved(Conversation conversation, ReviewThread thread, bool resolve);

    // ---- Triage ----

    // Replaces the item's labels with `labels` (an empty list removes them
    // all): "Labels updated on #N", with an undo that puts `previous` back.
    QCoro::Task<bool> setLabels(Conversation conversation, QStringList labels, QStringList previous);
    // Assigns `add`, then unassigns `remove` (a failed assignment leaves the
    // removal unsent; a failed removal keeps the assignment made). The toast
    // names the one login or the count of people; the undo swaps the lists.
    QCoro::Task<bool> setAssignees(Conversation conversation, QStringList add, QStringList remove);
    // Puts the item into `milestone`, or out of its milestone with none; the
    // undo puts `previous` back.
    QCoro::Task<bool> setMilestone(
        Conversation conversation, std::optional<GHMilestone> milestone, std::optional<GHMilestone> previous);

    // ---- Comments, reviews and suggestions ----

    QCoro::Task<bool> comment(Conversation conversation, QString body);
    // `event` is "APPROVE", "REQUEST_CHANGES" or "COMMENT"; the pending line
    // comments go with the review in their order.
    QCoro::Task<bool> submitReview(Conversation conversation, QString event, QString body,
        QList<PendingComment> pending, std::optional<QString> commitId);
    // Commits a suggestion to the pull request's head branch in `headRepo`:
    // reads the file, splices the suggested lines over lines first…last when
    // they still read `replaced` (Suggestion::splice), writes the file back
    // and resolves `thread` when the user may and it is open (a failure of
    // that is dropped: the commit is made).
    QCoro::Task<bool> applySuggestion(std::optional<QString> label, Conversation conversation, QString headRepo,
        GHReviewComment comment, GHPull pull, qint64 first, qint64 last, QStringList replaced, QStringList suggested,
        QString author, std::optional<ReviewThread> thread);

    // ---- State, branch and checks ----

    // Converts the pull request (GraphQL node id `nodeId`) to a draft, or
    // marks it ready for review, with an undo that does the opposite (and
    // offers its own undo in turn).
    QCoro::Task<bool> setPullDraft(Conversation conversation, QString nodeId, bool draft);
    // Opens a pull request reverting this one: its number, after the refresh
    // and with the toast "Opened #M to revert #N"; none on failure or when
    // GitHub names no pull request.
    QCoro::Task<std::optional<qint64>> revert(Conversation conversation, QString nodeId);

    // Closes the pull request or issue, with an undo that reopens it.
    QCoro::Task<> close(Conversation conversation);
    QCoro::Task<> reopen(Conversation conversation);
    // Merges the base branch into the head branch; with `expectedHead`
    // GitHub refuses when the head has moved on.
    QCoro::Task<bool> updateBranch(Conversation conversation, QString base, std::optional<QString> expectedHead);
    // Re-runs a failed check in `repo`, outside perform: its own toast, no
    // busy, no refresh. False at once, silently, without a client or a run id.
    QCoro::Task<bool> rerunCheck(PRCheck check, QString repo);
    // The repository's merge settings, asked once per run and kept in
    // Repositories::repoSettings under `fullName` as written. None without a
    // client or when the request fails (not kept, so the next call asks).
    QCoro::Task<std::optional<GHRepoSettings>> loadRepoSettings(QString fullName);

    // ---- Merging, the merge queue and auto-merge ----

    // Merges with `method`, or with "merge", then "squash", then "rebase"
    // while GitHub refuses a method as not allowed (HTTP 405); with
    // `expectedHead` GitHub refuses when newer commits exist (409, worded as
    // such). Then deletes `branchToDelete` when given; the result says whether
    // that worked (its failure is dropped). Touches no model state.
    static QCoro::Task<bool> merge(GitHub gh, QString repo, std::optional<QString> method,
        std::optional<QString> expectedHead, Conversation conversation, std::optional<QString> branchToDelete);
    QCoro::Task<bool> enqueue(
        Conversation conversation, QString nodeId, QString base, std::optional<QString> expectedHead);
    // With an undo that puts the pull request back without an expected head.
    QCoro::Task<bool> dequeue(Conversation conversation, QString nodeId, QString base);
    QCoro::Task<bool> enableAutoMerge(Conversation conversation, QString nodeId, QString method);
    // With an undo only when `method` (the auto-merge's own) is known.
    QCoro::Task<bool> disableAutoMerge(Conversation conversation, QString nodeId, std::optional<QString> method);

private:
    Session& m_session;
    Repositories& m_repositories;
    Overlays& m_overlays;
    Inbox& m_inbox;
    const MissionList& m_missions;
    int m_running = 0;
};
