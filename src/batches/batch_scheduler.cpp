/*
 * Drives the batches: startBatch creates one, step starts queued items up to its atOnce limit, and
 * pollChecks follows pushed items until their checks allow the merge. The loop runs step and
 * pollChecks in turn, then sleeps. Progress is kept in each item's phase, with the mission's
 * status behind it, so a cycle decides from the present state and needs no memory of the last one.
 * Only the back-off times in m_retries stand apart, filled by startItem and read here. Objects can
 * vanish during a co_await, hence the QPointers and the checks after it.
 */
#include "batches/batches.h"

#include "agents/mission.h"
#include "core/spawn.h"
#include "batches/batch_replies.h"
#include "github/github.h"
#include "github/github_error.h"
#include "missions/mission_list.h"
#include "model/feature_gate.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "model/session.h"

namespace {

// No conclusion, or one outside this list such as "neutral" or "skipped", doesn't stand in the way
// of a merge.
bool failedConclusion(const std::optional<QString>& conclusion)
{
    static const QStringList failed{QStringLiteral("failure"), QStringLiteral("timed_out"), QStringLiteral("cancelled"),
        QStringLiteral("action_required")};
    return conclusion && failed.contains(*conclusion);
}

}

std::optional<Agent> Batches::agentFor(const Batch& batch) const
{
    const QList<Agent>& agents = m_missions.agents();
    // The batch's own agent comes first, then the one now selected for missions. If neither id is
    // in the list any more, the first agent stands in; there is none only when the list is empty.
    for (const QString& id : {batch.agentID(), m_missions.agentID()}) {
        for (const Agent& agent : agents) {
            if (agent.id == id)
                return agent;
        }
    }
    return agents.isEmpty() ? std::nullopt : std::optional<Agent>(agents.first());
}

Mission* Batches::missionOf(const Batch::Item& item) const { return m_missions.missionWithId(item.mission); }

// The batch's id is part of the key, so the same pull request in two batches has two separate
// back-offs.
QString Batches::retryKey(const Batch& batch, const QString& id) { return batch.id().toString() + id; }

bool Batches::backingOff(const Batch& batch, const Batch::Item& item) const
{
    // Looked up with constFind, which adds no entry for items that never failed.
    const auto retry = m_retries.constFind(retryKey(batch, item.id()));
    return retry != m_retries.cend() && m_clock.now() < retry->at;
}

QString Batches::failureNote(const std::exception_ptr& failure)
{
    // Shaped to read as a note: "Not found." becomes "not found".
    QString text = errorSentence(failure).toLower();
    while (text.startsWith(u'.'))
        text.remove(0, 1);
    while (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

void Batches::startBatch(const QString& ask, const QString& query, int atOnce, const QList<Batch::Item>& items)
{
    if (!missionsAllowed())
        return;
    const QList<Agent>& agents = m_missions.agents();
    const auto chosen = std::find_if(
        agents.cbegin(), agents.cend(), [this](const Agent& agent) { return agent.id == m_missions.agentID(); });
    const Agent* agent = chosen != agents.cend() ? &*chosen : agents.isEmpty() ? nullptr : &agents.first();
    if (!agent || items.isEmpty())
        return;
    Batch::Setup setup;
    setup.id = QUuid::createUuid();
    setup.ask = ask;
    setup.query = query;
    setup.agentID = agent->id;
    // One model serves the whole batch, taken from the first item's repository even when the
    // others are elsewhere.
    setup.model = MissionList::chosenModel(items.first().repo, *agent);
    setup.atOnce = atOnce;
    setup.createdAt = m_clock.now();
    setup.items = items;
    auto* batch = new Batch(setup, this);
    // The new batch goes to the front and must be in the list before it is selected, saved and
    // stepped. The step() at the end starts its first items at once instead of a cycle later.
    setBatches(QList<Batch*>{batch} + m_batches);
    setSelectedBatch(batch->id());
    m_missions.setMissionsPane(MissionsPane::batches);
    setNewBatch(false);
    save();
    step();
}

bool Batches::missionsAllowed()
{
    return m_navigation.ensureSectionAvailable(AppSection::missions)
        && m_featureGate.allows(Feature::missions, std::nullopt);
}

void Batches::startLoop()
{
    // A second call is harmless; two loops would poll every item twice.
    if (m_loop.isRunning())
        return;
    m_loop.start([this](Cancellation cancel) { return loop(std::move(cancel)); });
}

QCoro::Task<> Batches::loop(Cancellation cancel)
{
    const QPointer<Batches> self(this);
    while (!cancel.isCancelled() && self) {
        step();
        QCoro::Task<> polling = pollChecks();
        co_await std::move(polling);
        if (cancel.isCancelled() || !self)
            co_return;
        co_await m_clock.sleep(cycleMs, this);
    }
}

void Batches::step()
{
    // Holds back new starts only. The loop still calls pollChecks(), so items already pushed go on
    // to their merge.
    if (m_navigation.isComingSoon(AppSection::missions) || m_featureGate.isOff(Feature::missions)
        || missionsManagedOff())
        return;
    for (Batch* batch : m_batches) {
        if (batch->stopped())
            continue;
        // With atOnce 3, one item starting and one working, a single slot is free. The number
        // drops below zero when more are running than the limit allows, and then nothing starts.
        int free = batch->atOnce();
        for (const Batch::Item& item : batch->items()) {
            const BatchState::Kind kind = state(item, *batch).kind;
            if (kind == BatchState::Kind::starting || kind == BatchState::Kind::working)
                --free;
        }
        // The list is read again for every start: a start changes it.
        for (qsizetype i = 0; free > 0 && i < batch->items().size(); ++i) {
            const Batch::Item item = batch->items().at(i);
            if (state(item, *batch).kind != BatchState::Kind::queued || backingOff(*batch, item))
                continue;
            // Set before the coroutine is spawned, so the item already counts as starting when
            // states are next read. Otherwise a later step() could start it a second time.
            batch->setPhase(item.id(), Batch::Phase::starting, std::nullopt, m_clock.now());
            spawn(startItem(item.id(), QPointer<Batch>(batch)), this, QStringLiteral("starting a batch item"));
            --free;
        }
    }
}

QCoro::Task<> Batches::pollChecks()
{
    if (!m_session.gh())
        co_return;
    const QPointer<Batches> self(this);
    // Copies of the list and of each batch's items, since both can change while a poll is
    // suspended. Batches deleted meanwhile show up as null.
    const QList<QPointer<Batch>> batches(m_batches.cbegin(), m_batches.cend());
    for (const QPointer<Batch>& batch : batches) {
        if (!batch)
            continue;
        const QList<Batch::Item> items = batch->items();
        for (const Batch::Item& item : items) {
            if (item.phase != Batch::Phase::checks)
                continue;
            QCoro::Task<> polling = pollItem(item, batch);
            co_await std::move(polling);
            // Ends this batch's items only. The check after the loop tells whether the next batch
            // can still be polled.
            if (!self || !batch)
                break;
        }
        if (!self)
            co_return;
    }
}

QCoro::Task<> Batches::pollItem(Batch::Item item, QPointer<Batch> batch)
{
    const std::optional<GitHub> gh = m_session.gh();
    if (!gh)
        co_return;
    const QPointer<Batches> self(this);
    BatchPull pull;
    BatchRuns runs;
    try {
        const QString path = item.pullPath();
        QCoro::Task<BatchPull> loading = gh->get<BatchPull>(path);
        pull = co_await std::move(loading);
        // Without a head commit there are no check runs to ask for; the item stays in checks and
        // is read again next cycle.
        if (!self || !batch || !pull.head.sha)
            co_return;
        if (pull.merged || pull.state == QLatin1String("closed")) {
            batch->setPhase(
                item.id(), pull.merged ? Batch::Phase::merged : Batch::Phase::closed, std::nullopt, m_clock.now());
            co_return;
        }
        const QString runsPath = QStringLiteral("repos/") + item.repo + QStringLiteral("/commits/") + *pull.head.sha
            + QStringLiteral("/check-runs");
        const GitHub::Query query{{QStringLiteral("per_page"), QStringLiteral("100")}};
        QCoro::Task<BatchRuns> reading = gh->get<BatchRuns>(runsPath, query);
        runs = co_await std::move(reading);
    } catch (...) {
        // Tried again next cycle.
        co_return;
    }
    if (!self || !batch)
        co_return;
    // Right after a push GitHub may not have created the runs yet, so none at all means waiting
    // until checksGraceMs has passed. After that an empty list passes both tests below, and a
    // repository without checks gets its merge.
    if (runs.totalCount == 0 && item.phaseAt && item.phaseAt->msecsTo(m_clock.now()) < checksGraceMs)
        co_return;
    // Waits for the last run to finish, even if another has already failed.
    if (std::any_of(runs.checkRuns.cbegin(), runs.checkRuns.cend(),
            [](const BatchRuns::Run& run) { return run.status != QLatin1String("completed"); }))
        co_return;
    if (std::any_of(runs.checkRuns.cbegin(), runs.checkRuns.cend(),
            [](const BatchRuns::Run& run) { return failedConclusion(run.conclusion); })) {
        batch->setPhase(
            item.id(), Batch::Phase::mergeFailed, QStringLiteral("checks failed after the push"), m_clock.now());
        co_return;
    }
    QCoro::Task<> merging = mergeItem(item.id(), batch);
    co_await std::move(merging);
}
