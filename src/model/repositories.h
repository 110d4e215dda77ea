#pragma once

#include "core/change_coalescer.h"
#include "github/gh_issue.h"
#include "github/gh_repo.h"
#include "github/github.h"
#include "github/rate_limit.h"
#include "records/conversation.h"
#include "model/back_off.h"
#include "model/start_failure.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

class ModelClock;
class Session;

// The user's repositories and the one the application shows: the list, the
// ones fetched by name, the selection and the recent ones, the shown
// repository's conversations with the pinned ones kept in them, and the sync
// that refreshes those conversations, with its failure and back-off.
//
// Every property is observed: a write of an equal value is silent, except
// that every write of `conversations` emits conversationsStored. Settings
// written through Defaults::shared() on every write, not in showcase mode:
// "repo" (selectedRepo; removed when nothing is selected) and "recentRepos",
// both read back when made.
//
// Threads: GUI thread only; the sync's back-off runs on the ModelClock. The
// tasks hold the object weakly.
class Repositories final : public QObject {
    Q_OBJECT
public:
    Repositories(Session& session, ModelClock& clock, QObject* parent = nullptr);

    // ---- Observed ----
    const QList<GHRepo>& repos() const { return m_repos; }
    void setRepos(const QList<GHRepo>& value);
    // Repositories fetched by name (loadExtraRepo), under the name as asked.
    const QMap<QString, GHRepo>& extraRepos() const { return m_extraRepos; }
    void setExtraRepos(const QMap<QString, GHRepo>& value);
    // Full name of the selected repository.
    const std::optional<QString>& selectedRepo() const { return m_selectedRepo; }
    void setSelectedRepo(const std::optional<QString>& value);
    // The repository an opening is loading.
    const std::optional<QString>& pendingRepo() const { return m_pendingRepo; }
    void setPendingRepo(const std::optional<QString>& value);
    // Newest first; the writers keep at most 8.
    const QStringList& recentRepos() const { return m_recentRepos; }
    void setRecentRepos(const QStringList& value);
    // Open and recently closed conversations of the shown repository.
    const QList<Conversation>& conversations() const { return m_conversations; }
    void setConversations(const QList<Conversation>& value);
    bool conversationsLoaded() const { return m_conversationsLoaded; }
    void setConversationsLoaded(bool value);
    // Conversations opened from elsewhere, kept in their repository's list
    // after every load (mergePinned).
    const QList<Conversation>& pinned() const { return m_pinned; }
    void setPinned(const QList<Conversation>& value);
    // Item key of a pull request → the number of the pull request it is
    // stacked on.
    const QMap<QString, int>& stackBases() const { return m_stackBases; }
    void setStackBases(const QMap<QString, int>& value);
    const QMap<QString, GHRepoSettings>& repoSettings() const { return m_repoSettings; }
    void setRepoSettings(const QMap<QString, GHRepoSettings>& value);
    const std::optional<QDateTime>& lastSync() const { return m_lastSync; }
    void setLastSync(const std::optional<QDateTime>& value);
    // The failed sync's own sentence, for the sync warning.
    const std::optional<QString>& syncError() const { return m_syncError; }
    void setSyncError(const std::optional<QString>& value);
    const std::optional<StartFailure>& syncFailure() const { return m_syncFailure; }
    void setSyncFailure(const std::optional<StartFailure>& value);
    const std::optional<QDateTime>& syncRetryAt() const { return m_syncRetryAt; }
    void setSyncRetryAt(const std::optional<QDateTime>& value);
    // A sync retry is under way.
    bool syncing() const { return m_syncing; }
    void setSyncing(bool value);
    // A sync is under way.
    bool refreshing() const { return m_refreshing; }
    void setRefreshing(bool value);
    const std::optional<RateLimit::Snapshot>& rateLimit() const { return m_rateLimit; }
    void setRateLimit(const std::optional<RateLimit::Snapshot>& value);

    // ---- Lookups: synchronous, never fail ----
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

    // ---- Loading ----
    // Fetches a repository not held here and keeps it in `extraRepos` under
    // `fullName` as given. Sends nothing when repoNamed finds it, without a
    // client, or for a name that is not "owner/name" (isFullName); a failed
    // request leaves no trace here. Gives the sentence of what kept the
    // repository away (the request's failure, no client, a bad name), none
    // when it is held. Never throws.
    QCoro::Task<std::optional<QString>> loadExtraRepo(QString fullName);
    // Fills `repos`: the user's repositories that are not archived, most
    // recently pushed first (at most 20 pages of 100); throws the client's
    // error and keeps `repos` when that fails. In showcase mode the public
    // showcase repositories that load, one after another, with `selectedRepo`
    // kept when listed, else the first; never throws there. Nothing without
    // a client.
    QCoro::Task<> loadRepos();
    // The open (up to 5 pages of 100) and recently closed (50) conversations
    // of a repository, fetched at once and joined (first entry of each number
    // wins), newest update first. Throws the failing request's error;
    // GitHubError::message for a name that is not "owner/name".
    static QCoro::Task<QList<GHIssue>> fetchConversations(GitHub gh, QString fullName);

    // ---- The sync ----
    // Refreshes `conversations` of the current repository (the fetched list
    // with the pinned ones it lacks), then emits synced; a failure is booked
    // with recordSyncFailure and `conversations` stays. A result for a
    // repository that is no longer the current one is dropped. Every sync
    // ends with `refreshing` false and `rateLimit` copied from RateLimit.
    // Nothing without a client or a repository. Never throws.
    QCoro::Task<> sync();
    // Books a good load: lastSync now, failure fields cleared, the back-off
    // reset and its pending retry cancelled.
    void syncSucceeded();
    // Books a failed sync: `syncError` the error's description, `syncFailure`
    // its StartFailure, and the sync retry scheduled.
    void recordSyncFailure(const std::exception_ptr& error);
    // Schedules the next sync after the sync delay (retry_delay.h):
    // `syncRetryAt` is set, and when the time comes retrySyncNow runs.
    void scheduleSyncRetry(const StartFailure& failure);
    // Cancels the pending sync retry, runs a sync with `syncing` set; after a
    // refused token or a missing sign-in asks gh for the token again first
    // (a failure there is dropped). Never throws.
    QCoro::Task<> retrySyncNow();
    // Failed syncs in a row.
    int syncAttempts() const { return m_backOff.attempts(); }
    bool syncRetryPending() const { return m_backOff.isPending(); }

    // ---- One change for views ----
    // One flag per observed property above.
    enum class Change : ChangeCoalescer::Flags {
        repos = 1u << 0,
        extraRepos = 1u << 1,
        selectedRepo = 1u << 2,
        pendingRepo = 1u << 3,
        recentRepos = 1u << 4,
        conversations = 1u << 5,
        conversationsLoaded = 1u << 6,
        pinned = 1u << 7,
        stackBases = 1u << 8,
        repoSettings = 1u << 9,
        lastSync = 1u << 10,
        syncError = 1u << 11,
        syncFailure = 1u << 12,
        syncRetryAt = 1u << 13,
        syncing = 1u << 14,
        refreshing = 1u << 15,
        rateLimit = 1u << 16,
    };
    Q_DECLARE_FLAGS(Changes, Change)
    // Every change of the repositories within one turn of the event loop, as one
    // `changed(flags)` after it: what views listen to.
    ChangeCoalescer& changes() { return m_changes; }

Q_SIGNALS:
    void reposChanged();
    void selectedRepoChanged();
    void pendingRepoChanged();
    void conversationsChanged();
    void conversationsLoadedChanged();
    void stackBasesChanged();
    void syncingChanged();
    void refreshingChanged();

    // Every write of `conversations`, changed or not: what is derived from
    // them (the pull requests' stack bases) should be worked out again.
    void conversationsStored();
    // A sync stored the current repository's fresh conversations.
    void synced();

private:
    ChangeCoalescer m_changes;
    void finishSync();

    Session& m_session;
    ModelClock& m_clock;
    BackOff m_backOff;

    QList<GHRepo> m_repos;
    QMap<QString, GHRepo> m_extraRepos;
    std::optional<QString> m_selectedRepo;
    std::optional<QString> m_pendingRepo;
    QStringList m_recentRepos;
    QList<Conversation> m_conversations;
    bool m_conversationsLoaded = false;
    QList<Conversation> m_pinned;
    QMap<QString, int> m_stackBases;
    QMap<QString, GHRepoSettings> m_repoSettings;
    std::optional<QDateTime> m_lastSync;
    std::optional<QString> m_syncError;
    std::optional<StartFailure> m_syncFailure;
    std::optional<QDateTime> m_syncRetryAt;
    bool m_syncing = false;
    bool m_refreshing = false;
    std::optional<RateLimit::Snapshot> m_rateLimit;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Repositories::Changes)
