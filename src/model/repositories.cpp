#include "model/repositories.h"

#include "core/property.h"
#include "model/session.h"
#include "platform/defaults.h"

#include <QJsonArray>

Repositories::Repositories(Session& session, ModelClock& clock, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_clock(clock)
    , m_backOff(RetryColumn::sync, clock, this, QStringLiteral("the sync retry"))
{
    // Unreadable values fall back to the first values, silently, and stay
    // stored as they are; only "repo" is written back, by its setter.
    const Defaults& stored = Defaults::shared();
    m_recentRepos = stored.stringList(QStringLiteral("recentRepos")).value_or(QStringList {});
    setSelectedRepo(stored.string(QStringLiteral("repo")));
}

void Repositories::setRepos(const QList<GHRepo>& value) { assignProperty(this, m_repos, value, &Repositories::reposChanged); }

void Repositories::setExtraRepos(const QMap<QString, GHRepo>& value)
{
    assignProperty(this, m_extraRepos, value, &Repositories::extraReposChanged);
}

void Repositories::setSelectedRepo(const std::optional<QString>& value)
{
    assignProperty(this, m_selectedRepo, value, &Repositories::selectedRepoChanged);
    if (m_session.isShowcase())
        return;
    if (value)
        Defaults::shared().set(QStringLiteral("repo"), *value);
    else
        Defaults::shared().remove(QStringLiteral("repo"));
}

void Repositories::setPendingRepo(const std::optional<QString>& value)
{
    assignProperty(this, m_pendingRepo, value, &Repositories::pendingRepoChanged);
}

void Repositories::setRecentRepos(const QStringList& value)
{
    assignProperty(this, m_recentRepos, value, &Repositories::recentReposChanged);
    if (!m_session.isShowcase())
        Defaults::shared().set(QStringLiteral("recentRepos"), QJsonArray::fromStringList(value));
}

void Repositories::setConversations(const QList<Conversation>& value)
{
    assignProperty(this, m_conversations, value, &Repositories::conversationsChanged);
    Q_EMIT conversationsStored();
}

void Repositories::setConversationsLoaded(bool value)
{
    assignProperty(this, m_conversationsLoaded, value, &Repositories::conversationsLoadedChanged);
}

void Repositories::setPinned(const QList<Conversation>& value)
{
    assignProperty(this, m_pinned, value, &Repositories::pinnedChanged);
}

void Repositories::setStackBases(const QMap<QString, int>& value)
{
    assignProperty(this, m_stackBases, value, &Repositories::stackBasesChanged);
}

void Repositories::setRepoSettings(const QMap<QString, GHRepoSettings>& value)
{
    assignProperty(this, m_repoSettings, value, &Repositories::repoSettingsChanged);
}

void Repositories::setLastSync(const std::optional<QDateTime>& value)
{
    assignProperty(this, m_lastSync, value, &Repositories::lastSyncChanged);
}

void Repositories::setSyncError(const std::optional<QString>& value)
{
    assignProperty(this, m_syncError, value, &Repositories::syncErrorChanged);
}

void Repositories::setSyncFailure(const std::optional<StartFailure>& value)
{
    assignProperty(this, m_syncFailure, value, &Repositories::syncFailureChanged);
}

void Repositories::setSyncRetryAt(const std::optional<QDateTime>& value)
{
    assignProperty(this, m_syncRetryAt, value, &Repositories::syncRetryAtChanged);
}

void Repositories::setSyncing(bool value) { assignProperty(this, m_syncing, value, &Repositories::syncingChanged); }

void Repositories::setRefreshing(bool value) { assignProperty(this, m_refreshing, value, &Repositories::refreshingChanged); }

void Repositories::setRateLimit(const std::optional<RateLimit::Snapshot>& value)
{
    assignProperty(this, m_rateLimit, value, &Repositories::rateLimitChanged);
}
