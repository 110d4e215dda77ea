/*
 * Drafts reviews of waiting pull requests one after another, without being asked for each.
 * draftReviews adds candidates to m_queue and starts drain unless one is running, which m_working
 * records. drain checks the settings, the daily limit and the candidate again before each draft,
 * since they can change while an earlier one is being written. The switch, its start time and the
 * record of drafts live in Defaults, so the limit and the skipping outlast a restart.
 */
#include "agenthelp/drafts_for_you.h"

#include "agenthelp/draft_candidates.h"
#include "agenthelp/review_drafts.h"
#include "agents/agent.h"
#include "core/spawn.h"
#include "github/iso_date.h"
#include "inbox/inbox.h"
#include "model/feature_gate.h"
#include "model/model_clock.h"
#include "model/session.h"
#include "platform/defaults.h"

#include <QPointer>

namespace {

const QString onKey = QStringLiteral("reviews.draftForYou");
const QString sinceKey = QStringLiteral("reviews.draftForYou.since");
const QString doneKey = QStringLiteral("reviews.draftForYou.done");
// Counted per local calendar day, from the stored record.
constexpr int dailyLimit = 10;
constexpr qint64 diffLimitBytes = 150'000;

} // namespace

DraftsForYou::DraftsForYou(ReviewDrafts& drafts, Inbox& inbox, Session& session, const FeatureGate& gate,
    ModelClock& clock, Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_drafts(drafts)
    , m_inbox(inbox)
    , m_session(session)
    , m_gate(gate)
    , m_clock(clock)
    , m_defaults(defaults)
{
}

bool DraftsForYou::isOn() const { return m_defaults.boolValue(onKey); }

void DraftsForYou::setOn(bool on)
{
    m_defaults.set(onKey, on);
    // Each switching on moves the start to now, so pull requests last updated before it are not
    // drafted. Switching off leaves the start in place.
    if (on)
        m_defaults.set(sinceKey, IsoDate::format(m_clock.now()));
}

std::optional<QString> DraftsForYou::since() const
{
    const std::optional<QString> stored = m_defaults.string(sinceKey);
    const std::optional<QDateTime> at = stored ? IsoDate::parse(*stored) : std::nullopt;
    // Parsing and formatting again brings the stored text into the form that draftCandidates
    // compares; unreadable text gives none.
    return at ? std::optional(IsoDate::format(*at)) : std::nullopt;
}

QHash<QString, QDateTime> DraftsForYou::done() const
{
    return recentDraftsDone(m_defaults.value(doneKey), m_clock.now());
}

void DraftsForYou::markDone(const QString& key)
{
    // done() has already left out entries older than 30 days, so each write also trims the stored
    // record.
    QHash<QString, QDateTime> recorded = done();
    recorded.insert(key, m_clock.now());
    m_defaults.set(doneKey, draftsDoneValue(recorded));
}

int DraftsForYou::doneToday() const { return draftsDoneToday(done(), m_clock.now()); }

QList<InboxItem> DraftsForYou::candidates() const
{
    // Without a start time nothing qualifies, rather than everything that waits.
    const std::optional<QString> from = since();
    if (!from)
        return {};
    // Left out are pull requests already handed to a draft, those with a draft in the inbox, and
    // those with a job in ReviewDrafts.
    QSet<QString> skip;
    for (const QString& key : done().keys())
        skip.insert(key);
    for (auto it = m_inbox.drafts().begin(); it != m_inbox.drafts().end(); ++it)
        skip.insert(it.key());
    for (auto it = m_drafts.jobs().begin(); it != m_drafts.jobs().end(); ++it)
        skip.insert(it.key());
    return draftCandidates(m_inbox.allWaiting(), *from, skip, m_inbox.senders());
}

bool DraftsForYou::allowed() const
{
    return isOn() && !m_session.isShowcase() && !m_gate.isOff(Feature::autoReview) && m_drafts.reviewAgent();
}

void DraftsForYou::draftReviews()
{
    if (!allowed())
        return;
    for (const InboxItem& candidate : candidates())
        if (!m_queue.contains(candidate.id()))
            m_queue << candidate.id();
    // A running drain looks at the queue again after each draft, so it also takes what was just
    // added.
    if (m_working || m_queue.isEmpty())
        return;
    // Set before the coroutine starts, so that another call can't start a second drain beside it.
    m_working = true;
    spawn(drain(this), this, QStringLiteral("drafting reviews for you"));
}

QCoro::Task<> DraftsForYou::drain(QPointer<DraftsForYou> self)
{
    while (self && !self->m_queue.isEmpty()) {
        const QString key = self->m_queue.takeFirst();
        // Skips the entry but keeps emptying the queue: once ten are done today, or the feature is
        // off, the rest are dropped. A later draftReviews can queue them again.
        if (!self->isOn() || self->m_gate.isOff(Feature::autoReview) || self->doneToday() >= dailyLimit)
            continue;
        const std::optional<Agent> agent = self->m_drafts.reviewAgent();
        if (!agent)
            continue;
        // Looked up again by id, because the pull request may have been closed, or drafted by
        // hand, while it waited in the queue.
        std::optional<InboxItem> candidate;
        for (const InboxItem& item : self->candidates())
            if (item.id() == key && !candidate)
                candidate = item;
        if (!candidate)
            continue;
        // Recorded before the run, so an attempt counts towards the daily limit even when it
        // brings no draft.
        self->markDone(key);
        QCoro::Task<> drafting =
            self->m_drafts.run(candidate->item, candidate->item.repo, *agent, {}, diffLimitBytes, true);
        co_await std::move(drafting);
    }
    // The object may have been deleted during the last draft. While it lives, the flag must be
    // cleared, or later calls would fill the queue without starting a drain.
    if (self)
        self->m_working = false;
}
