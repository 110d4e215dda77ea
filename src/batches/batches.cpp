/*
 * Keeps the list of batches, the selection and the new-batch flag, and answers questions about
 * them. Each setter returns early on an equal value, so its signal means a real change. A batch
 * that joins through setBatches is adopted: from then on its own changed signal saves the file and
 * is passed on as batchChanged. The lookups walk the batches in list order and work out an item's
 * state afresh from the mission list, so no cached state can go stale.
 */
#include "batches/batches.h"

#include "agents/mission.h"
#include "missions/mission_list.h"
#include "model/session.h"
#include "platform/json_file_writer.h"

#include <QSet>

Batches::Batches(Session& session, Repositories& repositories, Navigation& navigation, Overlays& overlays,
    MissionList& missions, Opener& opener, PullActions& pullActions, FeatureGate& featureGate, ModelClock& clock,
    JsonFileWriter& writer, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_repositories(repositories)
    , m_navigation(navigation)
    , m_overlays(overlays)
    , m_missions(missions)
    , m_opener(opener)
    , m_pullActions(pullActions)
    , m_featureGate(featureGate)
    , m_clock(clock)
    , m_writer(writer)
    , m_loop(this, QStringLiteral("the batch scheduler"))
{
    // A mission that ends frees a place in its batch.
    connect(&missions, &MissionList::missionSettled, this, [this] { step(); });
}

Batches::~Batches() = default;

void Batches::adopt(Batch* batch)
{
    // Ownership moves here whatever parent the batch was made with.
    batch->setParent(this);
    connect(batch, &Batch::changed, this, [this, batch] {
        save();
        Q_EMIT batchChanged(batch);
    });
}

void Batches::setBatches(const QList<Batch*>& value)
{
    // Compares pointers, not contents: a change inside a batch is announced by batchChanged
    // instead.
    if (value == m_batches)
        return;
    const QList<Batch*> old = m_batches;
    m_batches = value;
    for (Batch* batch : value) {
        if (!old.contains(batch))
            adopt(batch);
    }
    for (Batch* batch : old) {
        if (!value.contains(batch)) {
            // deleteLater leaves the batch alive until control returns to the event loop. Without
            // the disconnect, a change in that time would still write the file and be announced
            // for a batch no longer listed.
            disconnect(batch, nullptr, this, nullptr);
            batch->deleteLater();
        }
    }
    Q_EMIT batchesChanged();
}

void Batches::setSelectedBatch(const std::optional<QUuid>& value)
{
    if (value == m_selectedBatch)
        return;
    m_selectedBatch = value;
    Q_EMIT selectedBatchChanged();
}

void Batches::setNewBatch(bool value)
{
    if (value == m_newBatch)
        return;
    m_newBatch = value;
    Q_EMIT newBatchChanged();
}

BatchState Batches::state(const Batch::Item& item, const Batch& batch) const
{
    const MissionList& missions = m_missions;
    return batchState(item, batch,
        [&missions](const std::optional<QUuid>& id) -> const Mission* { return missions.missionWithId(id); });
}

Batch* Batches::batchFor(const Mission& mission) const
{
    for (Batch* batch : m_batches) {
        for (const Batch::Item& item : batch->items()) {
            // An item without a mission holds an empty optional, which never equals an id, so it
            // needs no test of its own.
            if (item.mission == mission.id())
                return batch;
        }
    }
    return nullptr;
}

QSet<QUuid> Batches::missionIds() const
{
    QSet<QUuid> ids;
    for (const Batch* batch : m_batches) {
        for (const Batch::Item& item : batch->items()) {
            if (item.mission)
                ids.insert(*item.mission);
        }
    }
    return ids;
}

Batch* Batches::batchWithId(const std::optional<QUuid>& id) const
{
    if (!id)
        return nullptr;
    for (Batch* batch : m_batches) {
        if (batch->id() == *id)
            return batch;
    }
    return nullptr;
}

int Batches::runningCount() const
{
    int count = 0;
    for (const Batch* batch : m_batches) {
        for (const Batch::Item& item : batch->items()) {
            const BatchState::Kind kind = state(item, *batch).kind;
            if (kind == BatchState::Kind::starting || kind == BatchState::Kind::working) {
                ++count;
                // Counts batches, not items: one with three working items adds 1.
                break;
            }
        }
    }
    return count;
}
