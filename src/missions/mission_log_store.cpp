/*
 * Tracks how many lines of each mission's log have been queued for its file, and collects the file
 * work for another thread to carry out. The line counts and restored positions are used without a
 * lock, while the queued work sits in a shared Pending behind a mutex. The function from writes
 * takes that work out in one go and then touches the disk.
 */
#include "missions/mission_log_store.h"

#include "agents/mission_face.h"
#include "missions/mission_log_file.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

}

struct MissionLogStore::Pending {
    QMutex mutex;
    bool sweep = false;
    QSet<QString> removals; // paths
    QHash<QString, QList<MissionLine>> appends; // by path
};

MissionLogStore::MissionLogStore()
    : m_pending(std::make_shared<Pending>())
{
}

void MissionLogStore::restored(const MissionFace& mission, qsizetype recordLines)
{
    const QString path = MissionLogFile::path(idText(mission.id()));
    const qint64 size = QFileInfo(path).size();
    if (size <= 0)
        return;
    m_taken.insert(mission.id(), recordLines);
    m_stored.insert(mission.id(), MissionStoredLog{path, size, recordLines});
}

void MissionLogStore::take(const MissionFace& mission)
{
    const QList<MissionLine>& log = mission.log();
    const qsizetype from = m_taken.value(mission.id(), 0);
    if (from >= log.size())
        return;
    // The count moves on when lines are queued, not when they are written, so a second take before
    // the write does not queue them twice.
    m_taken.insert(mission.id(), log.size());
    QMutexLocker lock(&m_pending->mutex);
    m_pending->appends[MissionLogFile::path(idText(mission.id()))].append(log.mid(from));
}

void MissionLogStore::remove(const QUuid& id)
{
    // Forgetting the count means that a later take of the same id would queue its whole log again.
    m_taken.remove(id);
    m_stored.remove(id);
    const QString path = MissionLogFile::path(idText(id));
    QMutexLocker lock(&m_pending->mutex);
    m_pending->appends.remove(path);
    m_pending->removals.insert(path);
}

void MissionLogStore::sweep()
{
    QMutexLocker lock(&m_pending->mutex);
    m_pending->sweep = true;
}

std::optional<MissionStoredLog> MissionLogStore::storedLog(const MissionFace& mission) const
{
    const auto found = m_stored.constFind(mission.id());
    return found == m_stored.cend() ? std::nullopt : std::optional(*found);
}

std::function<void(const QSet<QString>&)> MissionLogStore::writes() const
{
    // The function shares ownership of the queue, so it can still run after the store is gone.
    return [pending = m_pending](const QSet<QString>& missions) {
        Pending work;
        {
            // The lock covers only the swaps, so queuing on the other thread does not wait for the
            // disk.
            QMutexLocker lock(&pending->mutex);
            std::swap(work.sweep, pending->sweep);
            std::swap(work.removals, pending->removals);
            std::swap(work.appends, pending->appends);
        }
        if (work.sweep)
            MissionLogFile::sweep(missions);
        for (const QString& path : std::as_const(work.removals))
            QFile::remove(path);
        // Appends run last, so a file they make is not hit by a removal or sweep from the same
        // batch.
        for (auto append = work.appends.cbegin(); append != work.appends.cend(); ++append)
            MissionLogFile::append(append.key(), append.value());
    };
}
