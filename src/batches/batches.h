#pragma once

#include "batches/batch.h"
#include "batches/batch_search.h"
#include "batches/batch_state.h"
#include "core/task_slot.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

class FeatureGate;
class JsonFileWriter;
class Mission;
class MissionList;
class ModelClock;
class Navigation;
class Opener;
class Overlays;
class PullActions;
class Repositories;
class Session;
struct Agent;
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
    // The pause between two cycles of the scheduler.
    static constexpr qint64 cycleMs = 15'000;
    // How long a pushed commit may report no check run before it counts as having none.
    static constexpr qint64 checksGraceMs = 180'000;
    // How often, 2 seconds apart, a merge waits while GitHub still works out the merge state.
    static constexpr int gateRounds = 3;
    static constexpr qint64 gateWaitMs = 2'000;

    Batches(Session& session, Repositories& repositories, Navigation& navigation, Overlays& overlays,
        MissionList& missions, Opener& opener, PullActions& pullActions, FeatureGate& featureGate, ModelClock& clock,
        JsonFileWriter& writer, QObject* parent = nullptr);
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

    // The note of a failed GitHub request: its sentence in lower case,
    // without full stops at either end.
    static QString failureNote(const std::exception_ptr& failure);

    // ---- The scheduler ----
    // A new batch of `items` with the current agent, first in the list,
    // selected and shown; then a step. Nothing without an agent or items, or
    // while the missions section is held back (its toast says so).
    void startBatch(const QString& ask, const QString& query, int atOnce, const QList<Batch::Item>& items);
    // One cycle of starting: in every batch that is not stopped, queued items
    // start in list order while fewer than atOnce are starting or working.
    // Nothing while missions are held back or switched off.
    void step();
    // One cycle of watching the items in phase checks, one after another.
    QCoro::Task<> pollChecks();

    // ---- One item ----
    // The item's mission: a new one on the pull request's branch, or a
    // follow-up of the mission already on it. Every outcome is written to
    // the item.
    QCoro::Task<> startItem(QString id, QPointer<Batch> batch);
    // Brings the branch up to date, approves where a review is needed and
    // merges; every outcome is written to the item.
    QCoro::Task<> mergeItem(QString id, QPointer<Batch> batch);

    // ---- Finishing ----
    // The items the finish run takes: ready ones unless unticked, and those
    // needing the person, didn't merge or pushed when ticked.
    QList<Batch::Item> tickedItems(const Batch& batch) const;
    // Whether the item's mission has work the pull request lacks.
    bool hasChangesToPush(const Batch::Item& item) const;
    // The confirmation card of pushing (and with `merge`, merging) the
    // ticked items, whose action runs them one after another. Nothing
    // without ticked items, or when merging is switched off.
    void finish(Batch* batch, bool merge);
    QCoro::Task<> runFinish(QList<Batch::Item> items, QPointer<Batch> batch, bool merge);

    // ---- The person's verbs ----
    // No further item starts; running agents stop; items waiting their turn are left.
    void stop(Batch* batch);
    // The item's finished mission runs again (the batch resumes), within the
    // same checks as any follow-up.
    void retry(const Batch::Item& item, Batch* batch);
    // The item's pull request in the inbox.
    void open(const Batch::Item& item);
    // The batch, its missions and their worktrees are gone.
    QCoro::Task<> remove(QPointer<Batch> batch);
    // The open pull requests of `query` in the repositories the person can
    // push to (or in `scope` only), oldest first, of the first 100 matches;
    // none without a client or when the search failed.
    QCoro::Task<std::optional<BatchSearch>> searchPulls(QString query, std::optional<QString> scope);

Q_SIGNALS:
    void batchesChanged();
    void selectedBatchChanged();
    void newBatchChanged();
    // Any batch of the list changed (its items, stopped flag or atOnce).
    void batchChanged(Batch* batch);
    // A finish run went through its items: the lists are worth a refresh.
    void finished();

private:
    void adopt(Batch* batch);
    void readFile();
    void startLoop();
    QCoro::Task<> loop(Cancellation cancel);
    QCoro::Task<> pollItem(Batch::Item item, QPointer<Batch> batch);
    QCoro::Task<> finishItem(QString id, QPointer<Batch> batch, bool merge);
    // The agent of the batch, else the current one; none without agents.
    std::optional<Agent> agentFor(const Batch& batch) const;
    Mission* missionOf(const Batch::Item& item) const;
    // Missions may run: the section isn't held back and the switch is on;
    // otherwise the person is told why.
    bool missionsAllowed();
    // Whether a queued item waits out the back-off of a failed load.
    bool backingOff(const Batch& batch, const Batch::Item& item) const;
    static QString retryKey(const Batch& batch, const QString& id);

    Session& m_session;
    Repositories& m_repositories;
    Navigation& m_navigation;
    Overlays& m_overlays;
    MissionList& m_missions;
    Opener& m_opener;
    PullActions& m_pullActions;
    FeatureGate& m_featureGate;
    ModelClock& m_clock;
    JsonFileWriter& m_writer;

    QList<Batch*> m_batches;
    std::optional<QUuid> m_selectedBatch;
    bool m_newBatch = false;
    bool m_loaded = false;
    // The file couldn't be read nor copied aside: saves keep off it until a copy is kept.
    bool m_unkept = false;
    TaskSlot m_loop;
    // Items put back after a transport failure or a 5xx, by batch and item.
    struct Retry {
        int attempts = 0;
        QDateTime at;
    };
    QHash<QString, Retry> m_retries;
};
