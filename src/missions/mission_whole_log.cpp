/*
 * Serves a mission's log in two stages: the mission's own lines until the background read ends,
 * then the file's lines with the mission's newer ones appended on demand.
 */
#include "missions/mission_whole_log.h"

#include "agents/mission_face.h"
#include "missions/mission_log_file.h"

#include <QtConcurrent/QtConcurrentRun>

MissionWholeLog::MissionWholeLog(
    const MissionFace& mission, const std::optional<MissionStoredLog>& stored, QObject* parent)
    : QObject(parent)
    , m_mission(mission)
{
    if (!stored)
        return;
    m_whole = false;
    m_taken = stored->held;
    connect(&m_reading, &QFutureWatcherBase::finished, this, [this] {
        m_lines = m_reading.result();
        m_read = true;
        m_whole = true;
        Q_EMIT read();
    });
    m_reading.setFuture(QtConcurrent::run(MissionLogFile::read, stored->path, stored->size));
}

const QList<MissionLine>& MissionWholeLog::lines()
{
    if (!m_read)
        return m_mission.log();
    const QList<MissionLine>& log = m_mission.log();
    // With 40 lines taken and 43 in the log, the last three are copied and m_taken becomes 43, so
    // a repeated call adds nothing.
    if (m_taken < log.size()) {
        m_lines.append(log.mid(m_taken));
        m_taken = log.size();
    }
    return m_lines;
}
