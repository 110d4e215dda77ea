#pragma once

#include "github/github.h"

#include <QList>
#include <QString>

#include <optional>

// What GitHub says about merging one pull request now: its merge state status
// ("CLEAN", "BLOCKED", "BEHIND", "DIRTY", "UNSTABLE", "UNKNOWN", ...), the
// review decision, and the required checks with their state ("pass",
// "running", "fail" or "missing"). A plain value.
struct MergeGate {
    struct Check {
        QString name;
        QString state;
        friend bool operator==(const Check&, const Check&) = default;
    };
    QString state;
    std::optional<QString> reviewDecision;
    QList<Check> required;
    friend bool operator==(const MergeGate&, const MergeGate&) = default;
};

// Asks GitHub for the gate of `repo`#`number` (one GraphQL request). The
// required checks are not asked for: the gate holds none. Throws the
// client's errors.
QCoro::Task<MergeGate> loadMergeGate(GitHub gh, QString repo, qint64 number);
