/*
 * Holds the repositories, their conversations and the state of the sync, and restores the selected
 * and recent names from the stored defaults. Each setter replaces a whole value and hands
 * assignProperty the matching Change flag; those that also pass a signal can be observed through
 * it. The selected and recent names are saved as they are set, except in a showcase.
 */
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
    // Assigned directly, not through the setter, so that restoring records no change and writes
    // nothing back. setSelectedRepo below may be called here because m_session, which it asks, is
    // already initialised.
    m_recentRepos = stored.stringList(QStringLiteral("recentRepos")).value_or(QStringList{});
    setSelectedRepo(stored.string(QStringLiteral("repo")));
}

void Repositories::setRepos(const QList<GHRepo>& value)
{
    assignProperty(this, m_repos, value, &Repositories::reposChanged, m_changes, Change::repos);
}

// Takes the complete map: to add one repository, copy the current map, insert into the copy and
// set that, as loadExtraRepo does.
void Repositories::setExtraRepos(const QMap<QString, GHRepo>& value)
{
    assignProperty(m_extraRepos, value, m_changes, Change::extraRepos);
}

void Repositories::setSelectedRepo(const std::optional<QString>& value)
{
    assignProperty(this, m_selectedRepo, value, &Repositories::selectedRepoChanged, m_changes, Change::selectedRepo);
    // The showcase's pick stays in memory, so the one stored from normal use survives it.
    if (m_session.isShowcase())
        return;
    // No selection removes the key, so the next start reads none and loadRepos picks a repository
    // again.
    if (value)
        Defaults::shared().set(QStringLiteral("repo"), *value);
    else
        Defaults::shared().remove(QStringLiteral("repo"));
}

// Set while a repository is being opened and empty otherwise; unlike the selected name, it isn't
// stored.
void Repositories::setPendingRepo(const std::optional<QString>& value)
{
    assignProperty(this, m_pendingRepo, value, &Repositories::pendingRepoChanged, m_changes, Change::pendingRepo);
}

void Repositories::setRecentRepos(const QStringList& value)
{
    assignProperty(m_recentRepos, value, m_changes, Change::recentRepos);
    if (!m_session.isShowcase())
        Defaults::shared().set(QStringLiteral("recentRepos"), QJsonArray::fromStringList(value));
}

void Repositories::setConversations(const QList<Conversation>& value)
{
    assignProperty(this, m_conversations, value, &Repositories::conversationsChanged, m_changes, Change::conversations);
    // Emitted on every call, also when the list equals the old one, so a listener learns that a
    // store took place even without a change.
    Q_EMIT conversationsStored();
}

void Repositories::setConversationsLoaded(bool value)
{
    assignProperty(this, m_conversationsLoaded, value, &Repositories::conversationsLoadedChanged, m_changes,
        Change::conversationsLoaded);
}

void Repositories::setPinned(const QList<Conversation>& value)
{
    assignProperty(m_pinned, value, m_changes, Change::pinned);
}

void Repositories::setStackBases(const QMap<QString, int>& value)
{
    assignProperty(this, m_stackBases, value, &Repositories::stackBasesChanged, m_changes, Change::stackBases);
}

void Repositories::setRepoSettings(const QMap<QString, GHRepoSettings>& value)
{
    assignProperty(m_repoSettings, value, m_changes, Change::repoSettings);
}

void Repositories::setLastSync(const std::optional<QDateTime>& value)
{
    assignProperty(m_lastSync, value, m_changes, Change::lastSync);
}

// Error, failure and retry time are separate values: setting or clearing one leaves the others, so
// a caller must update each that no longer applies.
void Repositories::setSyncError(const std::optional<QString>& value)
{
    assignProperty(m_syncError, value, m_changes, Change::syncError);
}

void Repositories::setSyncFailure(const std::optional<StartFailure>& value)
{
    assignProperty(m_syncFailure, value, m_changes, Change::syncFailure);
}

void Repositories::setSyncRetryAt(const std::optional<QDateTime>& value)
{
    assignProperty(m_syncRetryAt, value, m_changes, Change::syncRetryAt);
}

void Repositories::setSyncing(bool value)
{
    assignProperty(this, m_syncing, value, &Repositories::syncingChanged, m_changes, Change::syncing);
}

void Repositories::setRefreshing(bool value)
{
    assignProperty(this, m_refreshing, value, &Repositories::refreshingChanged, m_changes, Change::refreshing);
}

void Repositories::setRateLimit(const std::optional<RateLimit::Snapshot>& value)
{
    assignProperty(m_rateLimit, value, m_changes, Change::rateLimit);
}
