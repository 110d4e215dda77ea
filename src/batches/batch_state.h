#pragma once

#include "batches/batch.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Mission;

// The state shown for an item, worked out each time from its phase, its
// mission and the other items of its batch; never stored. Plain value.
struct BatchState {
    enum class Kind {
        waiting, // after: the number it waits for
        needsYou, // text: why
        failed, // text: the mission's failure
        mergeFailed, // text: why
        queued,
        starting,
        working,
        ready,
        stopped,
        left,
        closed,
        pushing,
        checks,
        merging,
        merged,
        pushed,
    };

    Kind kind = Kind::queued;
    QString text;
    qint64 after = 0;

    static BatchState of(Kind kind) { return {kind, {}, 0}; }
    static BatchState waitingAfter(qint64 number) { return {Kind::waiting, {}, number}; }
    static BatchState with(Kind kind, const QString& text) { return {kind, text, 0}; }

    // "after #12", "needs you", "didn't merge", "checks running", … the
    // label never shows a payload other than the number of waiting.
    QString label() const;

    friend bool operator==(const BatchState&, const BatchState&) = default;
};

// How an item's mission is found: by its id, none when it is gone.
using MissionLookup = std::function<const Mission*(const std::optional<QUuid>&)>;

// The state of `item` of `batch`. Only reads.
BatchState batchState(const Batch::Item& item, const Batch& batch, const MissionLookup& missionWithId);

// "changes a workflow" when the pull request itself does, "the agent changed
// a workflow" when its mission changed a file under .github/workflows/,
// else none.
std::optional<QString> workflowNote(bool touchesWorkflows, const QStringList& changedFiles);

// The package a dependency update's title names ("Bump lodash from 1 to 2"
// gives "lodash"), else none.
std::optional<QString> dependencyPackage(const QString& title);

// The runs of letters and digits of `text`, in order.
QStringList slugWords(const QString& text);
