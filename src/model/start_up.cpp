/*
 * Takes the model from nothing to ready: start() gets gh's token, shows the inbox cache if there
 * is one, fetches the user and the repositories, then syncs and loads the rest. A failure without
 * a cache ends in the failed phase and books a retry; with a cache it is recorded as a sync
 * failure and the model becomes ready all the same. While m_gh holds a client start() returns at
 * once, so a new run has to clear it first. Each wait in start() is followed by a check that the
 * model still exists.
 */
#include "model/app_model.h"

#include "agents/repo_settings_move.h"
#include "github/gh_auth.h"
#include "github/network_error.h"
#include "markdown/emoji_codes.h"
#include "model/retry_delay.h"
#include "platform/network_monitor.h"
#include "system/spotlight.h"

#include <QPointer>

namespace {

// A request stopped by its caller's Cancellation: start-up was called off,
// not failed.
bool isCancellation(const std::exception_ptr& error)
{
    // An exception_ptr can only be looked into by throwing it again.
    try {
        std::rethrow_exception(error);
    } catch (const NetworkError& network) {
        return network.isCancelled();
    } catch (...) {
        return false;
    }
}

bool failedOffline(const AppModel::Phase& phase)
{
    return phase.kind == AppModel::Phase::Kind::failed && phase.failure
        && phase.failure->kind == StartFailure::Kind::offline;
}

// The emoji list loads beside start-up; its outcome is nobody's business.
QCoro::Task<> loadEmoji(GitHub gh)
{
    try {
        co_await EmojiCodes::shared().load(gh);
    } catch (...) {
    }
}

// What a satisfied network path restarts: a start-up that failed offline,
// then a sync that did.
QCoro::Task<> networkCameBack(QPointer<AppModel> model)
{
    try {
        // The phase is read anew after the first wait: a start-up that became ready from the cache
        // but failed offline again gets its sync retried in the same pass.
        if (model && failedOffline(model->phase()) && !model->retrying())
            co_await model->retryStartNow();
        if (model && model->phase().kind == AppModel::Phase::Kind::ready && model->syncFailure()
            && model->syncFailure()->kind == StartFailure::Kind::offline && !model->syncing())
            co_await model->retrySyncNow();
    } catch (...) {
    }
}

const RetrySlot startUpSlot {RetryColumn::startUp, &AppModel::startAttempts, &AppModel::retryTask,
    &AppModel::setRetryAt, &AppModel::retryStartNow};

}

void AppModel::takeStartUpSetup(const Setup& setup)
{
    m_ghOptions = setup.ghOptions;
    // A monitor given here keeps network() from making the system's own; without one the present
    // monitor stays.
    if (setup.network)
        m_network = setup.network;
}

NetworkMonitor& AppModel::network()
{
    if (!m_network) {
        m_systemNetwork = std::make_unique<SystemNetworkMonitor>();
        m_network = m_systemNetwork.get();
    }
    return *m_network;
}

GhOptions AppModel::ghOptions() const
{
    return m_ghOptions.value_or(GhOptions {});
}

QCoro::Task<> AppModel::start()
{
    if (m_gh)
        co_return;
    // A start from elsewhere overtakes the booked retry, which would otherwise still fire later.
    if (retryTask) {
        retryTask->cancel();
        retryTask.reset();
    }
    QPointer<AppModel> self(this);
    NetworkMonitor& monitor = network();
    // Every retry comes through here again, so the handler is installed only when the monitor has
    // none.
    if (!monitor.hasHandler()) {
        monitor.start([self](bool satisfied) {
            if (satisfied && self)
                networkCameBack(self);
        });
    }
    // Set before the first wait, so that networkCameBack() does not begin a second attempt beside
    // this one.
    if (m_phase.kind == Phase::Kind::failed)
        setRetrying(true);
    setBootStep(0);

    // A failure the cache does not take fails start-up; a cancellation only
    // drops the client.
    const auto fail = [this](const std::exception_ptr& error) {
        // Without this the next start() would return at its first check.
        setGh(std::nullopt);
        if (isCancellation(error))
            return;
        setRetrying(false);
        const StartFailure failure = StartFailure::classify(error);
        setPhase(Phase::failedWith(failure));
        scheduleStartRetry(failure);
    };
    // Start-up has reached ready: the back-off starts again from nothing.
    const auto succeed = [this] {
        setBootStep(3);
        setRetrying(false);
        setRetryAt(std::nullopt);
        startAttempts = 0;
        setPhase(Phase::of(Phase::Kind::ready));
        drainCommandQueue();
    };

    const GhOptions options = ghOptions();
    QString token;
    std::exception_ptr error;
    try {
        token = co_await ghAuthToken(options);
    } catch (...) {
        // Only kept here: fail touches the model, so the check that it still exists has to come
        // first.
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error) {
        fail(error);
        co_return;
    }
    const GitHub gh(token);
    setGh(gh);
    const bool cached = loadInboxCache();
    // With a cache the inbox shows while the user and the repositories are still being fetched.
    if (cached)
        setPhase(Phase::of(Phase::Kind::ready));

    setBootStep(1);
    std::optional<GHUser> user;
    try {
        const QString path = QStringLiteral("user");
        user = co_await gh.get<GHUser>(path);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (!error) {
        // No known user counts as a change too, so waiting items without an owner are dropped as
        // well.
        if (!m_me || m_me->login != user->login) {
            // Someone else's waiting items must not show, not even for a moment.
            setAllWaiting({});
            setEverywhereLoaded(false);
            clearSpotlight();
        }
        setMe(user);
        // Not awaited: the coroutine runs on after its task is dropped, and it swallows its own
        // errors, so start-up neither waits for the list nor fails by it.
        loadEmoji(gh);

        setBootStep(2);
        try {
            co_await loadRepos();
        } catch (...) {
            error = std::current_exception();
        }
        if (!self)
            co_return;
    }

    // A cancellation goes to fail even with a cache; there it only drops the client, instead of
    // being recorded and retried as a sync failure.
    if (error && (!cached || isCancellation(error))) {
        fail(error);
        co_return;
    }
    if (error) {
        // The cache shows; the data come in with the sync retry and the poll.
        recordSyncFailure(error);
        succeed();
        startPolling();
    } else {
        succeed();
        co_await sync();
        if (!self)
            co_return;
        co_await openShowcase();
        if (!self)
            co_return;
        startPolling();
        co_await refreshWaiting();
        if (!self)
            co_return;
        co_await loadNotifications();
        if (!self)
            co_return;
        if (!isShowcase()) {
            // The copy lives in this coroutine's frame, so it stays valid over the wait even if
            // m_repos changes.
            const QList<GHRepo> repos = m_repos;
            co_await reconcileRepoSettings(gh, repos);
            if (!self)
                co_return;
        }
    }
    // Both branches arrive here: agents, missions and batches load after a recorded sync failure
    // too.
    const QList<Agent> agents = co_await Agent::installed();
    if (!self)
        co_return;
    setAgents(agents);
    co_await loadMissions();
    if (!self)
        co_return;
    loadBatches();
}

void AppModel::scheduleStartRetry(const StartFailure& failure)
{
    scheduleRetry(*this, failure, startUpSlot);
}

// Calls off the booked retry and clears the client, without which start() would do nothing; the
// booked retry itself runs this method too.
QCoro::Task<> AppModel::retryStartNow()
{
    if (retryTask)
        retryTask->cancel();
    setRetryAt(std::nullopt);
    setGh(std::nullopt);
    co_await start();
}
