#include "model/app_model.h"

#include "github/github_error.h"
#include "github/repo_name.h"
#include "model/model_clock.h"
#include "model/retry_delay.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

constexpr qint64 pollIntervalMs = 60'000;

QCoro::Task<> poll(QPointer<AppModel> model, Cancellation cancel)
{
    try {
        while (model && !cancel.isCancelled()) {
            co_await model->clock().sleep(pollIntervalMs, model.data());
            // A poll cancelled while it waited ends here, without one more pass.
            if (!model || cancel.isCancelled())
                co_return;
            co_await model->sync();
            if (!model)
                co_return;
            co_await model->refreshWaiting();
            if (!model)
                co_return;
            co_await model->loadNotifications();
        }
    } catch (...) {
        // The passes never throw; nothing else can.
    }
}

const RetrySlot syncSlot {RetryColumn::sync, &AppModel::syncAttempts, &AppModel::syncRetryTask,
    &AppModel::setSyncRetryAt, &AppModel::retrySyncNow};

}

QCoro::Task<QList<GHIssue>> AppModel::fetchThreads(GitHub gh, QString fullName)
{
    if (!isFullName(fullName))
        throw GitHubError::message(QStringLiteral("\"%1\" is not a repository's full name.").arg(fullName));
    const QString path = QStringLiteral("repos/") + fullName + QStringLiteral("/issues");
    const GitHub::Query openQuery {{QStringLiteral("state"), QStringLiteral("open")},
        {QStringLiteral("sort"), QStringLiteral("updated")}};
    const GitHub::Query closedQuery {{QStringLiteral("state"), QStringLiteral("closed")},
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
        openFailure = std::current_exception();
    }
    if (openFailure) {
        stopClosed.cancel();
        try {
            co_await std::move(closedTask);
        } catch (...) {
        }
        std::rethrow_exception(openFailure);
    }
    const QList<GHIssue> closed = co_await std::move(closedTask);
    open.append(closed);

    // An item that closed between the two requests shows once, as it was open.
    QList<GHIssue> joined;
    QSet<qint64> numbers;
    for (const GHIssue& issue : open) {
        if (!numbers.contains(issue.number)) {
            numbers.insert(issue.number);
            joined.append(issue);
        }
    }
    std::stable_sort(joined.begin(), joined.end(),
        [](const GHIssue& a, const GHIssue& b) { return a.updatedAt > b.updatedAt; });
    co_return joined;
}

QCoro::Task<> AppModel::sync()
{
    if (!m_gh)
        co_return;
    const std::optional<GHRepo> repo = currentRepo();
    if (!repo)
        co_return;
    setRefreshing(true);
    QPointer<AppModel> self(this);
    const GitHub gh = *m_gh;
    const QString fullName = repo->fullName;
    QList<GHIssue> issues;
    std::exception_ptr failure;
    try {
        issues = co_await fetchThreads(gh, fullName);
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
    setThreads(mergePinned(list, fullName));
    setThreadsLoaded(true);
    syncSucceeded();
    saveInboxCache();
    co_await loadRecentPushes();
    if (!self)
        co_return;
    finishSync();
}

void AppModel::syncSucceeded()
{
    setLastSync(clock().now());
    setSyncError(std::nullopt);
    setSyncFailure(std::nullopt);
    setSyncRetryAt(std::nullopt);
    syncAttempts = 0;
    if (syncRetryTask)
        syncRetryTask->cancel();
}

void AppModel::finishSync()
{
    setRefreshing(false);
    setRateLimit(RateLimit::shared().last());
}

void AppModel::recordSyncFailure(std::exception_ptr error)
{
    setSyncError(errorSentence(error));
    const StartFailure failure = StartFailure::classify(error);
    setSyncFailure(failure);
    scheduleSyncRetry(failure);
}

void AppModel::startPolling()
{
    if (m_pollTask)
        m_pollTask->cancel();
    const Cancellation cancel;
    setPollTask(cancel);
    poll(QPointer<AppModel>(this), cancel);
}

void AppModel::scheduleSyncRetry(const StartFailure& failure)
{
    scheduleRetry(*this, failure, syncSlot);
}

QCoro::Task<> AppModel::retrySyncNow()
{
    if (syncRetryTask)
        syncRetryTask->cancel();
    setSyncRetryAt(std::nullopt);
    setSyncing(true);
    QPointer<AppModel> self(this);
    using Kind = StartFailure::Kind;
    if (m_syncFailure
        && (m_syncFailure->kind == Kind::tokenRejected || m_syncFailure->kind == Kind::signedOut
            || m_syncFailure->kind == Kind::noCLI)) {
        const GhOptions options = ghOptions();
        std::optional<QString> token;
        try {
            token = co_await ghAuthToken(options);
        } catch (...) {
            // The sync below fails again and is booked on its own.
        }
        if (!self)
            co_return;
        if (token)
            setGh(GitHub(*token));
    }
    co_await sync();
    if (!self)
        co_return;
    setSyncing(false);
}
