#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

// One batch: one ask run over many pull requests, each an item with a
// mission of its own. Observed: `atOnce`, `items` and `stopped`; every
// assignment (an equal value too) emits its own signal and then `changed`,
// which the batches object turns into a write of the batches file.
//
// Threads: GUI thread only.
class Batch final : public QObject {
    Q_OBJECT
public:
    // How far the batch has carried an item. Stored as its name.
    enum class Phase { none, starting, left, closed, pushing, checks, merging, merged, pushed, mergeFailed };

    // One pull request or issue of the batch; a plain value.
    struct Item {
        QString repo; // owner/name
        qint64 number = 0;
        QString title;
        QString url;
        QString author;
        std::optional<QUuid> mission;
        Phase phase = Phase::none;
        std::optional<QString> note; // why it did not get through
        std::optional<QDateTime> phaseAt;
        bool touchesWorkflows = false; // the pull request itself changes a workflow
        std::optional<bool> picked; // the person's tick; none for the default

        // repo, "#" and number: what item operations find an item by.
        QString id() const;
        // The repository's name without its owner.
        QString repoName() const;
        // Its pull request's path in GitHub's API.
        QString pullPath() const;
        friend bool operator==(const Item&, const Item&) = default;
    };

    // The fixed fields of a batch.
    struct Setup {
        QUuid id;
        QString ask;
        QString query;
        QString agentID;
        std::optional<QString> model;
        int atOnce = 2;
        QDateTime createdAt;
        QList<Item> items;
        bool stopped = false;
    };

    // Making a batch is no change: nothing is emitted.
    explicit Batch(Setup setup, QObject* parent = nullptr);

    QUuid id() const { return m_setup.id; }
    const QString& ask() const { return m_setup.ask; }
    const QString& query() const { return m_setup.query; }
    const QString& agentID() const { return m_setup.agentID; }
    const std::optional<QString>& model() const { return m_setup.model; }
    const QDateTime& createdAt() const { return m_setup.createdAt; }

    int atOnce() const { return m_setup.atOnce; }
    void setAtOnce(int value);
    const QList<Item>& items() const { return m_setup.items; }
    void setItems(const QList<Item>& value);
    bool stopped() const { return m_setup.stopped; }
    void setStopped(bool value);

    // All fields as they are now, for the batches file.
    const Setup& record() const { return m_setup; }

    // The first item with `id`; none when no item has it.
    std::optional<Item> item(const QString& id) const;

    // Item operations: each changes only the first item with `id` and stores
    // the list back; an unknown id changes nothing. `now` stamps phaseAt.
    void setPhase(const QString& id, Phase phase, const std::optional<QString>& note, const QDateTime& now);
    void attachMission(const QString& id, const QUuid& mission, bool touchesWorkflows, const QDateTime& now);
    void setPicked(const QString& id, std::optional<bool> picked);
    void pick(const QString& id) { setPicked(id, true); }
    // The tick box passes the tick it showed.
    void togglePick(const QString& id, bool shown) { setPicked(id, !shown); }

    // The first non-empty line of the ask; the whole ask without one.
    QString title() const;

Q_SIGNALS:
    void atOnceChanged();
    void itemsChanged();
    void stoppedChanged();
    // After every assignment of atOnce, items or stopped.
    void changed();

private:
    // Applies `change` to the first item with `id` and stores the list back.
    template <class Change>
    void changeItem(const QString& id, Change change);

    Setup m_setup;
};

// The stored text of a phase, and the phase of a stored text (none for an
// unknown text).
QString rawValue(Batch::Phase phase);
std::optional<Batch::Phase> batchPhaseFromRaw(const QString& raw);
