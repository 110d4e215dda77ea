/*
 * Keeps one job per conversation key and drives a draft through its states. start() enters a
 * running job and spawns run(), which fetches the diff, has the agent review it, merges the answer
 * into the inbox's draft and marks the job done or failed. Job changes pass through setJob(),
 * which signals only real ones. This object may be destroyed while run() is suspended, so run()
 * checks a guarded pointer after each wait before it touches a member.
 */
#include "agenthelp/review_drafts.h"

#include "agenthelp/read_only_args.h"
#include "agenthelp/review_answer.h"
#include "agenthelp/review_draft_run.h"
#include "agents/agent.h"
#include "core/spawn.h"
#include "github/diff_parser.h"
#include "github/github.h"
#include "github/github_error.h"
#include "inbox/inbox.h"
#include "missions/mission_list.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/session.h"

#include <QPointer>

namespace {

constexpr qint64 diffRowLimit = 4000;

} // namespace

ReviewDrafts::ReviewDrafts(
    Session& session, Inbox& inbox, MissionList& missions, Overlays& overlays, ModelClock& clock, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_inbox(inbox)
    , m_missions(missions)
    , m_overlays(overlays)
    , m_clock(clock)
{
}

std::optional<ReviewDraftJob> ReviewDrafts::job(const QString& key) const
{
    const auto found = m_jobs.constFind(key);
    return found == m_jobs.cend() ? std::nullopt : std::optional(*found);
}

std::optional<Agent> ReviewDrafts::reviewAgent() const
{
    // The leading "::" reaches the free function; without it the name would find this member
    // instead.
    return ::reviewAgent(m_missions.agents(), m_missions.agentID());
}

void ReviewDrafts::setJob(const QString& key, const std::optional<ReviewDraftJob>& job)
{
    if (job) {
        // value() gives a default job for a missing key, so equality alone could mistake a new job
        // for an unchanged one; contains() rules that out.
        if (m_jobs.value(key) == *job && m_jobs.contains(key))
            return;
        m_jobs.insert(key, *job);
    } else if (!m_jobs.remove(key)) {
        return;
    }
    Q_EMIT jobsChanged(key);
}

void ReviewDrafts::start(const Conversation& item, const GHRepo& repo, const Agent& agent, const QList<DiffLine>& diff)
{
    const QString key = item.key();
    const std::optional<ReviewDraftJob> current = job(key);
    // Only a running job blocks a new start; a done or failed one is replaced.
    if ((current && current->isRunning()) || !m_session.gh())
        return;
    // Entered before the spawn, so that a second start() for the same key already finds it
    // running.
    setJob(key, ReviewDraftJob{.agent = agent.name, .forYou = false, .started = m_clock.now()});
    spawn(run(item, repo.fullName, agent, diff, std::nullopt, false), this, QStringLiteral("drafting a review"));
}

void ReviewDrafts::dismiss(const QString& key) { setJob(key, std::nullopt); }

QCoro::Task<> ReviewDrafts::run(
    Conversation item, QString fullName, Agent agent, QList<DiffLine> diff, std::optional<qint64> limit, bool forYou)
{
    const QString key = item.key();
    const std::optional<GitHub>& client = m_session.gh();
    if (!client)
        co_return;
    // A copy, because the session's client may change while this coroutine is suspended.
    const GitHub gh = *client;
    // start() has already entered its job; this covers a run that began without one.
    if (!m_jobs.contains(key))
        setJob(key, ReviewDraftJob{.agent = agent.name, .forYou = forYou, .started = m_clock.now()});
    QPointer<ReviewDrafts> self(this);
    const auto fail = [&](const QString& message) {
        // A job dismissed in the meantime stays gone: the failure is dropped rather than entered
        // anew.
        if (self && self->m_jobs.contains(key)) {
            ReviewDraftJob failed = self->m_jobs.value(key);
            failed.state = ReviewDraftJob::Failed{message};
            self->setJob(key, failed);
        }
    };

    QString text;
    try {
        const QString path =
            QStringLiteral("repos/") + fullName + QStringLiteral("/pulls/") + QString::number(item.number);
        QCoro::Task<QString> fetching = gh.text(path, QByteArrayLiteral("application/vnd.github.diff"));
        text = co_await std::move(fetching);
    } catch (const GitHubError& error) {
        fail(error.description());
        co_return;
    }
    if (!self)
        co_return;
    // The limit counts UTF-8 bytes, not characters. A diff above it withdraws the job without a
    // failure or a toast; exactly at the limit it still goes on.
    if (limit && text.toUtf8().size() > *limit) {
        setJob(key, std::nullopt);
        co_return;
    }
    // Rows the caller already has are used as they are; otherwise the fetched text is parsed, with
    // diffRowLimit as the cap. The agent gets the full text in both cases.
    ReviewDraftInput input{.diff = text,
        .lines = diff.isEmpty() ? parseDiff(text, diffRowLimit) : diff,
        .number = item.number,
        .title = item.title,
        .body = item.body,
        .author = item.author,
        .fullName = fullName};
    // Passing this as the owner ties the agent's process to this object's lifetime.
    QCoro::Task<std::variant<ReviewDraftResult, ReviewDraftFailure>> drafting =
        draftReviewWithAgent(agent, std::move(input), this);
    const std::variant<ReviewDraftResult, ReviewDraftFailure> outcome = co_await std::move(drafting);
    if (!self)
        co_return;
    if (const auto* failure = std::get_if<ReviewDraftFailure>(&outcome)) {
        fail(failure->message);
        co_return;
    }
    const ReviewDraftResult& result = std::get<ReviewDraftResult>(outcome);
    // The draft is read only now, after the run, so what the user wrote in the meantime is merged
    // and not overwritten.
    const ReplyDraft merged = mergeReviewDraft(m_inbox.draft(item), result.comments, result.summary);
    m_inbox.setDraft(merged.reply, merged.pending, key);
    const int count = int(result.comments.size());
    // Dismissing the job during the run does not discard its result: the draft is stored above and
    // the toast still appears, and only the state update is skipped.
    if (m_jobs.contains(key)) {
        ReviewDraftJob done = m_jobs.value(key);
        done.state = ReviewDraftJob::Done{count, result.cost};
        setJob(key, done);
    }
    m_overlays.showToast(reviewDraftToast(agent.name, item.number, count, forYou));
}
