#pragma once

#include "batches/batch.h"
#include "batches/batch_state.h"
#include "core/task_slot.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

class FeatureGate;
class JsonFileWriter;
class Mission;
class MissionList;
class ModelClock;
class Navigation;
class Overlays;
class Repositories;
class Session;
struct Conversation;

// The batches of this run and the file that keeps them ("batches.json" in
// the data folder), the scheduler that moves them forward on the model's
// clock, and the verbs on batches and their items.
//
// Observed: `batches` (newest first), `selectedBatch`, `newBatch`. Batches
// are made with this object as their QObject parent; every change of a batch
// writes the whole file, never before the missions file was read back
// (MissionList::restored) and never in showcase mode.
//
// Threads: GUI thread only; the file is written on the JsonFileWriter's
// thread. Tasks hold the object weakly.
class Batches final : public QObject {
    Q_OBJECT
public:
    Batches(Session& session, Repositories& repositories, Navigation& navigation, Overlays& overlays,
            MissionList& missions, FeatureGate& featureGate, ModelClock& clock, JsonFileWriter& writer,
            QObject* parent = nullptr);
    ~Batches() override;

    // ---- Observed ----
    const QList<Batch*>& batches() const { return m_batches; }
    // Adopts the batches that join (their changes write the file); those
    // that leave are deleted later.
    void setBatches(const QList<Batch*>& value);
    // The batch the missions screen's batches pane shows.
    const std::optional<QUuid>& selectedBatch() const { return m_selectedBatch; }
    void setSelectedBatch(const std::optional<QUuid>& value);
    // The new-batch form is open.
    bool newBatch() const { return m_newBatch; }
    void setNewBatch(bool value);

    // ---- Derived ----
    BatchState state(const Batch::Item& item, const Batch& batch) const;
    // The first batch with an item worked on by `mission`; none otherwise.
    Batch* batchFor(const Mission& mission) const;
    // The mission ids of all items of all batches.
    QSet<QUuid> missionIds() const;
    Batch* batchWithId(const std::optional<QUuid>& id) const;
    // Batches with an item starting or working.
    int runningCount() const;

    // ---- The batches file ----
    // Reads the file back (once; nothing in showcase mode) and starts the
    // scheduler. Called at the end of start-up, after the missions file.
    void load();
    // Hands the writer the whole list; nothing before the missions file was
    // read back, nothing in showcase mode.
    void save();

Q_SIGNALS:
    void batchesChanged();
    void selectedBatchChanged();
    void newBatchChanged();
    // Any batch of the list changed (its items, stopped flag or atOnce).
    void batchChanged(Batch* batch);

private:
    void adopt(Batch* batch);
    void readFile();

    Session& m_session;
    Repositories& m_repositories;
    Navigation& m_navigation;
    Overlays& m_overlays;
    MissionList& m_missions;
    FeatureGate& m_featureGate;
    ModelClock& m_clock;
    JsonFileWriter& m_writer;

    QList<Batch*> m_batches;
    std::optional<QUuid> m_selectedBatch;
    bool m_newBatch = false;
    bool m_loaded = false;
};
