#pragma once

#include "agents/mission_line.h"

#include <QList>
#include <QSet>
#include <QString>

// A mission's whole log, one JSON object a line (a record's log-line form) in
// a file of its own under the data folder's "mission-logs", named after the
// mission's id. The file only grows: lines are appended, never rewritten, so
// a kill while writing tears at most the line being written, and reading
// skips a line that does not decode rather than giving up the file.
// Appending, removing and sweeping run on the missions file's writer thread;
// reading runs on any thread.
namespace MissionLogFile {

QString folder();
// The file of the mission with this id (upper-case UUID text).
QString path(const QString& missionId);

// Adds the lines at the end of the file, making the file and its owner-only
// folder when missing. A torn last line left by a kill is ended first, so it
// stays one line that does not decode. Failures are silent.
void append(const QString& path, const QList<MissionLine>& lines);

// The lines in the file's first `bytes` bytes (all of it when negative), in
// order, each with a fresh id; a missing file gives none.
QList<MissionLine> read(const QString& path, qint64 bytes = -1);

// Removes the files of missions not in `keep` (upper-case UUID texts).
void sweep(const QSet<QString>& keep);

}
