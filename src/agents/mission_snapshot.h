#pragma once

#include "agents/mission_line.h"
#include "agents/mission_record.h"

#include <QDateTime>
#include <QList>

#include <optional>

// A mission's stored form as taken on the GUI thread for the price of a few
// reference counts: the times stay dates and the log stays the mission's own
// list, shared rather than copied, until record() formats them, on any thread.
struct MissionSnapshot {
    MissionRecord fields; // every field but the times and the log
    QDateTime startedAt;
    std::optional<QDateTime> endedAt;
    QList<MissionLine> log; // every line; the record keeps the last logLimit

    MissionRecord record() const;
};
