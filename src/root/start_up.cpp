#include "root/app_model.h"

#include "agents/repo_settings_move.h"
#include "core/spawn.h"
#include "github/network_error.h"
#include "inbox/inbox_cache.h"
#include "markdown/emoji_codes.h"
#include "opening/showcase_opening.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <utility>

QCoro::Task<> AppModel::start()
{
    Session& session = m_session;
    if (session.gh())
        co_return;
    session.cancelStartRetry();
    QPointer<AppModel> self(this);
    if (session.phase().kind == Session::Phase::Kind::failed)
        session.setRetrying(true);
    session.setBootStep(0);

    // The cache shows while gh is asked for the token, so that the first
    // frame waits for no child process; without a token it goes again.
    const Session::Phase phaseBefore = session.phase();
    const Inbox::CacheShown beforeCache = m_inbox.beforeCache();
    std::optional<InboxCache> cache;
    if (m_cacheAhead.isValid())
        cache = std::exchange(m_cacheAhead, {}).result();
    else if (!session.isShowcase())
        cache = readInboxCache();
    const bool shownEarly = m_inbox.loadInboxCache(cache);
    if (shownEarly)
        session.setPhase(Session::Phase::of(Session::Phase::Kind::ready));

    if (m_waitingForFrame)
        co_await qCoro(this, &AppModel::firstFrameCame);

    QString token;
    std::exception_ptr error;
    try {
        const GhOptions options = session.ghOptions();
        token = co_await ghAuthToken(options);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    // Loading the platform's network backend takes a few milliseconds the
    // first frame need not wait for: nothing goes out before the token.
    if (!session.network().isStarted())
        session.network().start();
    if (error) {
        if (shownEarly) {
            m_inbox.takeBackCache(beforeCache);
            session.setPhase(phaseBefore);
        }
        session.startFailed(error);
        co_return;
    }
    const GitHub gh(token);
    session.setGh(gh);
    // Again with the client: what a load of the cache sets going can now reach GitHub.
    const bool cached = m_inbox.loadInboxCache(cache) || shownEarly;
    if (cached)
        session.setPhase(Session::Phase::of(Session::Phase::Kind::ready));

    session.setBootStep(1);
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
        if (!session.me() || session.me()->login != user->login) {
            // Someone else's waiting items must not show, not even for a moment.
            m_inbox.setAllWaiting({});
            m_inbox.setEverywhereLoaded(false);
            m_desktopSearch.clear();
        }
        session.setMe(user);
        spawn(EmojiCodes::shared().load(gh), this, QStringLiteral("loading the emoji list"));

        session.setBootStep(2);
        try {
            co_await m_repositories.loadRepos();
        } catch (...) {
            error = std::current_exception();
        }
        if (!self)
            co_return;
    }

    // A failure the cache does not take fails start-up; a cancellation only
    // drops the client.
    if (error && (!cached || isCallerCancellation(error))) {
        session.startFailed(error);
        co_return;
    }
    if (error) {
        // The cache shows; the data come in with the sync retry and the poll.
        m_repositories.recordSyncFailure(error);
        session.startSucceeded();
        startPolling();
    } else {
        session.startSucceeded();
        co_await m_repositories.sync();
        if (!self)
            co_return;
        openShowcase(session.isShowcase(), m_navigation, m_repositories, m_missions, m_opener);
        startPolling();
        const QSet<QString> missionPulls = m_missions.pullRequestURLs();
        co_await m_inbox.refreshWaiting(missionPulls);
        if (!self)
            co_return;
        co_await m_notifications.load();
        if (!self)
            co_return;
        if (!session.isShowcase()) {
            const QList<GHRepo> repos = m_repositories.repos();
            co_await reconcileRepoSettings(gh, repos);
            if (!self)
                co_return;
        }
    }
    const QList<Agent> agents = co_await Agent::installed();
    if (!self)
        co_return;
    m_missions.setAgents(agents);
    co_await m_missions.load();
    if (self)
        m_batches.load();
}
