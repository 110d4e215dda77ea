/*
 * Fetches the current repository's open and recently closed issues, shows them as conversations,
 * and handles what goes wrong. sync() does one pass: success resets the back-off, while a failure
 * goes through recordSyncFailure() to a booked retrySyncNow(), which calls sync() again. The user
 * may switch repositories or the object may go away during a wait, so both are checked before a
 * result is stored.
 */
#include "model/repositories.h"

#include "core/spawn.h"
#include "github/github_error.h"
#include "github/repo_name.h"
#include "records/pinned_threads.h"
#include "model/model_clock.h"
#include "model/session.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

QCoro::Task<QList<GHIssue>> Repositories::fetchConversations(GitHub gh, QString fullName)
{
    // The name becomes part of the request path, so anything else is refused before a request goes
    // out.
    if (!isFullName(fullName))
        throw GitHubError::message(QStringLiteral("\"%1\" is not a repository's full name.").arg(fullName));
    const QString path = QStringLiteral("repos/") + fullName + QStringLiteral("/issues");
    const GitHub::Query openQuery{
        {QStringLiteral("state"), QStringLiteral("open")}, {QStringLiteral("sort"), QStringLiteral("updated")}};
    const GitHub::Query closedQuery{{QStringLiteral("state"), QStringLiteral("closed")},
        {QStringLiteral("sort"), QStringLiteral("updated")}, {QStringLiteral("per_page"), QStringLiteral("50")}};

    // Both requests go out now; the closed one can be called off alone.
    const Cancellation stopClosed;
    const GitHub closedGh = gh.cancelledBy(stopClosed);
    QCoro::Task<QList<GHIssue>> closedTask = closedGh.get<QList<GHIssue>>(path, closedQuery);
    QCoro::Task<QList<GHIssue>> openTask = gh.getAllPages<GHIssue>(path, openQuery, 5);

    QList<GHIssue> open;
    std::exception_ptr openFailure;
    try {
        open = co_await std::move(openTask);
    } catch (...) {
        // Kept for later because the clean-up has to wait for the closed request, and co_await is
        // not allowed inside a catch block.
        openFailure = std::current_exception();
    }
    if (openFailure) {
        // The closed request is called off and waited for, its own error dropped, so the caller
        // sees why the open one failed.
        stopClosed.cancel();
        try {
            co_await std::move(closedTask);
        } catch (...) {
        }
        std::rethrow_exception(openFailure);
    }
    // A failure here fails the whole fetch, even though the open items have arrived.
    const QList<GHIssue> closed = co_await std::move(closedTask);
    open.append(closed);

    // An item that closed between the two requests shows once, as it was open.
    QList<GHIssue> joined;
    // The open items come first in the list, so the first copy wins: if number 12 is in both
    // answers, its open copy is kept and the closed one skipped.
    QSet<qint64> numbers;
    for (const GHIssue& issue : open) {
        if (!numbers.contains(issue.number)) {
            numbers.insert(issue.number);
            joined.append(issue);
        }
    }
    // Newest change first; being stable, the sort leaves open items ahead of closed ones with the
    // same time.
    std::stable_sort(
        joined.begin(), joined.end(), [](const GHIssue& a, const GHIssue& b) { return a.updatedAt > b.updatedAt; });
    co_return joined;
}

QCoro::Task<> Repositories::sync()
{
    if (!m_session.gh())
        co_return;
    const std::optional<GHRepo> repo = currentRepo();
    if (!repo)
        co_return;
    // From here each way out has to pass finishSync(), or the refreshing mark stays on; only a
    // destroyed object skips it.
    setRefreshing(true);
    QPointer<Repositories> self(this);
    // Client and name are copied, as the session and the chosen repository may change during the
    // wait.
    const GitHub gh = *m_session.gh();
    const QString fullName = repo->fullName;
    QList<GHIssue> issues;
    std::exception_ptr failure;
    try {
        issues = co_await fetchConversations(gh, fullName);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        recordSyncFailure(failure);
        finishSync();
        co_return;
    }
    // Leaving here records neither success nor failure: the last sync time, the error and the
    // back-off stay as they were.
    const std::optional<GHRepo> shown = currentRepo();
    if (!shown || shown->fullName != fullName) {
        // The user chose another repository meanwhile; this list is not its.
        finishSync();
        co_return;
    }
    QList<Conversation> list;
    list.reserve(issues.size());
    for (const GHIssue& issue : issues)
        list.append(Conversation::fromIssue(issue));
    setConversations(mergePinned(list, m_pinned, fullName));
    setConversationsLoaded(true);
    syncSucceeded();
    // Listeners find the new conversations and the cleared failure in place, but refreshing still
    // on.
    Q_EMIT synced();
    finishSync();
}

void Repositories::syncSucceeded()
{
    setLastSync(m_clock.now());
    setSyncError(std::nullopt);
    setSyncFailure(std::nullopt);
    setSyncRetryAt(std::nullopt);
    m_backOff.reset();
}

void Repositories::finishSync()
{
    setRefreshing(false);
    setRateLimit(RateLimit::shared().last());
}

// Keeps the failure twice: as a sentence to read, and as the kind that the back-off and
// retrySyncNow() decide by.
void Repositories::recordSyncFailure(const std::exception_ptr& error)
{
    setSyncError(errorSentence(error));
    const StartFailure failure = StartFailure::classify(error);
    setSyncFailure(failure);
    scheduleSyncRetry(failure);
}

void Repositories::scheduleSyncRetry(const StartFailure& failure)
{
    setSyncRetryAt(
        m_backOff.schedule(failure, [this] { spawn(retrySyncNow(), this, QStringLiteral("the sync retry")); }));
}

QCoro::Task<> Repositories::retrySyncNow()
{
    // Drops a booked retry, so that one started by hand is not followed by a second.
    m_backOff.cancel();
    setSyncRetryAt(std::nullopt);
    setSyncing(true);
    QPointer<Repositories> self(this);
    using Kind = StartFailure::Kind;
    // Only these kinds are about the token, so only they ask gh for a new one. After offline, for
    // instance, the sync runs at once with the client it has.
    if (m_syncFailure
        && (m_syncFailure->kind == Kind::tokenRejected || m_syncFailure->kind == Kind::signedOut
            || m_syncFailure->kind == Kind::noCLI)) {
        const GhOptions options = m_session.ghOptions();
        std::optional<QString> token;
        try {
            token = co_await ghAuthToken(options);
        } catch (...) {
            // The sync below fails again and is booked on its own.
        }
        if (!self)
            co_return;
        // Has to come before sync(), which reads the session's client afresh; without a token the
        // old client stays.
        if (token)
            m_session.setGh(GitHub(*token));
    }
    co_await sync();
    if (!self)
        co_return;
    setSyncing(false);
}
