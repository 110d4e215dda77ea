#pragma once

#include "agents/mission_line.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class MissionFace;

// Where a restored mission's log file stood when the mission was read back:
// its whole log is the file's lines in the first `size` bytes, then the
// mission's own lines from `held` on (those before came from the record and
// were in the file already).
struct MissionStoredLog {
    QString path;
    qint64 size = 0;
    qsizetype held = 0;
};

// The missions' log files (MissionLogFile) as the list keeps them: how much
// of each mission's log is in its file, and the appends, removals and sweep
// that wait for the missions file's writer thread. GUI thread, except the
// function writes() gives, which runs on the writer's thread.
class MissionLogStore {
public:
    MissionLogStore();

    // A mission read back from a record of `recordLines` lines. With a file,
    // those lines are in it and only the later ones go there; without one
    // (an older version kept the whole log in the record), every line the
    // mission holds goes into a new file.
    void restored(const MissionFace& mission, qsizetype recordLines);
    // Queues the lines `mission` added since the last call.
    void take(const MissionFace& mission);
    // Queues the removal of the mission's file, and drops what waited for it.
    void remove(const QUuid& id);
    // Queues the removal of every file of no mission, as the next writes()
    // finds them.
    void sweep();

    // Where the beginning of a restored mission's log is; none for a mission
    // whose lines are all in memory.
    std::optional<MissionStoredLog> storedLog(const MissionFace& mission) const;

    // Carries out what was queued so far: the sweep, which spares the files
    // of `missions` (upper-case UUID texts: this run's and every run's in the
    // missions file), the removals, then the appends. Called on the writer's
    // thread before the missions file is written, so a file always holds the
    // lines of its mission's record.
    std::function<void(const QSet<QString>& missions)> writes() const;

private:
    struct Pending;
    std::shared_ptr<Pending> m_pending;
    QHash<QUuid, qsizetype> m_taken; // lines of each mission's log already queued
    QHash<QUuid, MissionStoredLog> m_stored;
};
