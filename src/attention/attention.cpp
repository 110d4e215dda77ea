/*
 * Loads the attention list from GitHub and re-runs failed jobs, as coroutines on the GUI thread.
 * load picks candidates from the repositories, sends one batched query, decodes the reply and
 * stores the entries through setAttention, which does the notifying. rerunJobs ends in a forced
 * load. Both can outlive the object while suspended, so they check a QPointer before touching
 * members again.
 */
#include "attention/attention.h"

#include "attention/attention_log.h"

#include "attention/attention_query.h"
#include "core/property.h"
#include "github/github.h"
#include "github/github_error.h"
#include "github/graphql_partial.h"
#include "github/repo_name.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"

#include <QPointer>

Attention::Attention(
    Session& session, Repositories& repositories, Overlays& overlays, ModelClock& clock, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_repositories(repositories)
    , m_overlays(overlays)
    , m_clock(clock)
{
}

void Attention::setAttention(const QList<RepoAttention>& value)
{
    assignProperty(this, m_attention, value, &Attention::attentionChanged);
}

QCoro::Task<> Attention::load(bool force)
{
    if (m_session.isShowcase() || !m_session.gh())
        co_return;
    const QDateTime now = m_clock.now();
    // A stored time in the future also counts as recent.
    if (!force && m_loadedAt && m_loadedAt->secsTo(now) < reuseSeconds)
        co_return;
    const QList<GHRepo> candidates = attentionRepos(m_repositories.repos(), now);
    // No request goes out here, so the time isn't stamped and this outcome starts no new reuse
    // period.
    if (candidates.isEmpty()) {
        setAttention({});
        co_return;
    }
    // Stamped before the request is sent: a second unforced call during the wait returns early,
    // and a failed load also counts towards the 300 seconds.
    m_loadedAt = now;
    const quint64 generation = ++m_generation;
    // A copy, so the request doesn't depend on the session keeping its client while this coroutine
    // is suspended.
    const GitHub gh = *m_session.gh();
    const AttentionRequest request = attentionRequest(candidates);
    QPointer<Attention> self(this);
    QList<RepoAttention> entries;
    try {
        const GraphQLPartial<QJsonObject> reply =
            co_await queryPartial<QJsonObject>(gh, request.text, request.variables);
        // Each repository is an alias at the top of the reply.
        QHash<QString, QString> unreadable;
        // Keeps the first message for each alias: an error whose path starts with "r3" is filed
        // under "r3". Errors without a path belong to no repository and are passed over.
        for (const GraphQLError& error : reply.errors) {
            if (!error.path.isEmpty() && !unreadable.contains(error.path.first()))
                unreadable.insert(error.path.first(), error.message);
        }
        entries = attentionEntries(reply.data, candidates, unreadable);
    } catch (...) {
        qCWarning(lcAttention).noquote()
            << QStringLiteral("The attention strip didn't load: %1").arg(errorSentence(std::current_exception()));
        co_return;
    }
    // If a forced load started during the wait, m_generation has moved on, say from 4 to 5, and
    // reply 4 is dropped.
    if (self && generation == self->m_generation)
        self->setAttention(entries);
}

// `repo` is taken by value so that the coroutine owns its text across the suspensions.
QCoro::Task<> Attention::rerunJobs(QString repo, qint64 runID)
{
    // The name comes from a reply; only "owner/name" may become a path.
    if (!m_session.gh() || !isFullName(repo))
        co_return;
    const GitHub gh = *m_session.gh();
    const QString path = QStringLiteral("repos/") + repo + QStringLiteral("/actions/runs/") + QString::number(runID)
        + QStringLiteral("/rerun-failed-jobs");
    QPointer<Attention> self(this);
    std::optional<QString> failure;
    try {
        const QByteArray method = "POST";
        co_await gh.request(method, path);
    } catch (...) {
        failure = errorSentence(std::current_exception());
    }
    // Success and failure both lead here, so the object is known to exist before either toast uses
    // m_overlays.
    if (!self)
        co_return;
    if (failure) {
        m_overlays.showToast(QStringLiteral("Couldn't re-run: ") + *failure);
        co_return;
    }
    m_overlays.showToast(QStringLiteral("Re-running the failed jobs"));
    co_await m_clock.sleep(rerunWaitMs, this);
    // The object may have gone during the sleep as well. The forced load gets past the reuse
    // period.
    if (self)
        co_await self->load(true);
}
