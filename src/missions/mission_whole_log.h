#pragma once

#include "agents/mission_line.h"
#include "missions/mission_log_store.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>

#include <optional>

class MissionFace;

// A mission's whole log for a screen that shows all of it. A mission read
// back holds only its record's lines; the lines before them are read from
// its log file (`stored`) once, off the GUI thread, and until then lines()
// is the mission's own log. Lines the mission adds later follow at the end.
// GUI thread; the mission outlives it.
class MissionWholeLog : public QObject {
    Q_OBJECT
public:
    MissionWholeLog(
        const MissionFace& mission, const std::optional<MissionStoredLog>& stored, QObject* parent = nullptr);

    // Every line, oldest first, the ones read from the file first.
    const QList<MissionLine>& lines();
    // Whether lines() holds every line: once the file was read, or at once
    // without one.
    bool isWhole() const { return m_whole; }

Q_SIGNALS:
    // The file's lines are in lines().
    void read();

private:
    const MissionFace& m_mission;
    QFutureWatcher<QList<MissionLine>> m_reading;
    bool m_whole = true;
    bool m_read = false; // m_lines holds the file's lines
    QList<MissionLine> m_lines;
    qsizetype m_taken = 0; // lines of the mission's log in m_lines
};
