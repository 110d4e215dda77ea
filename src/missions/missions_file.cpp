#include "missions/mission_list.h"

#include "agents/clone_finder.h"
#include "agents/mission_record.h"
#include "agents/mission_snapshot.h"
#include "core/frame_probe.h"
#include "model/model_clock.h"
#include "model/repositories.h"
#include "model/session.h"
#include "platform/json_file_writer.h"
#include "platform/app_folders.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {

constexpr qint64 saveDelayMs = 1000;
// Changes that never pause (an agent streaming its log) are still saved this often.
constexpr qint64 saveMaxWaitMs = 3000;

QString missionsFilePath() { return AppFolders::applicationSupportPath() + QStringLiteral("/missions.json"); }

// The file's elements that become missions; the rest is kept as it was.
struct ReadBack {
    QList<Mission*> missions;
    QList<qsizetype> recordLines; // of each mission's record
    QList<QJsonValue> kept;
};

ReadBack readBack(const QJsonArray& elements, const Repositories& repositories, ModelClock& clock, QObject* parent)
{
    ReadBack result;
    for (const QJsonValue& element : elements) {
        const std::optional<MissionRecord> record =
            element.isObject() ? MissionRecord::fromJson(element.toObject()) : std::nullopt;
        const std::optional<GHRepo> repo = record ? repositories.userRepoIgnoringCase(record->repo) : std::nullopt;
        const std::optional<Agent> agent = record ? Agent::find(record->agent) : std::nullopt;
        if (!repo || !agent) {
            result.kept.append(element);
            continue;
        }
        result.missions.append(Mission::restore(*record, *agent, *repo, parent, &clock));
        result.recordLines.append(record->log.size());
    }
    return result;
}

// Keeps a copy of a file that cannot be read back, for the person to look
// into; the next save replaces the original.
void copyAside(const QString& path, const QDateTime& now)
{
    const QString copy = AppFolders::applicationSupportPath() + QStringLiteral("/missions.unreadable-")
        + QString::number(now.toSecsSinceEpoch()) + QStringLiteral(".json");
    QFile::copy(path, copy);
}

// What the file on disk holds now, when it is an array of objects. Any thread.
std::optional<QList<QJsonValue>> entriesOnDisk()
{
    QFile file(missionsFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<QJsonValue> entries;
    for (const QJsonValue& entry : document.array()) {
        if (!entry.isObject())
            return std::nullopt;
        entries.append(entry);
    }
    return entries;
}

QString entryId(const QJsonValue& entry)
{
    const QJsonValue id = entry.toObject().value(QLatin1String("id"));
    return id.isString() ? id.toString().toUpper() : QString();
}

// The file to write: this run's records, then the entries of other runs
// (`others`: on disk, else the kept ones) that are not this run's and were
// not deleted. Ids compare as upper-case UUID text, so an entry written in
// another case is still known as this run's mission. Runs on the writer's thread.
QJsonDocument merged(const QList<MissionSnapshot>& snapshots, QSet<QString> ids, const QList<QJsonValue>& others)
{
    QJsonArray entries;
    for (const MissionSnapshot& snapshot : snapshots) {
        ids.insert(snapshot.fields.id);
        entries.append(snapshot.record().toJson());
    }
    for (const QJsonValue& entry : others) {
        const QString id = entryId(entry);
        if (id.isEmpty() || !ids.contains(id))
            entries.append(entry);
    }
    return QJsonDocument(entries);
}

}

QCoro::Task<> MissionList::load()
{
    if (m_restored)
        co_return;
    if (m_session.isShowcase()) {
        m_restored = true;
        co_return;
    }
    const QString path = missionsFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_restored = true;
        co_return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        copyAside(path, m_clock.now());
        m_restored = true;
        co_return;
    }

    const ReadBack read = readBack(document.array(), m_repositories, m_clock, this);
    m_keptRecords = read.kept;
    m_logs.sweep();
    for (qsizetype i = 0; i < read.missions.size(); ++i)
        m_logs.restored(*read.missions[i], read.recordLines[i]);
    // Missions started before the file was read stay, after the restored ones.
    setMissions(read.missions + m_missions);
    // From here on saves go through: the file's missions are in the list, and
    // a mission started while the diffs load must reach the file.
    m_restored = true;
    if (!read.missions.isEmpty())
        scheduleSave();

    const QPointer<MissionList> self(this);
    for (Mission* restored : read.missions) {
        const QPointer<Mission> mission(restored);
        if (!mission || !mission->worktree())
            continue;
        co_await mission->loadDiff();
        if (!self)
            co_return;
    }
}

void MissionList::save()
{
    m_unsavedSince.reset();
    if (!m_restored || m_session.isShowcase())
        return;
    const FrameProbe::Scope probe("missions save", FrameProbe::Kind::save);
    // Only the snapshots are taken here; the records are formatted on the writer's thread.
    QList<MissionSnapshot> snapshots;
    snapshots.reserve(m_missions.size());
    for (const Mission* mission : std::as_const(m_missions)) {
        snapshots.append(mission->snapshot());
        m_logs.take(*mission);
    }
    // The logs first: a record's lines are in its log file before the record is.
    m_writer.write(missionsFilePath(),
        [snapshots = std::move(snapshots), ids = m_removedMissions, kept = m_keptRecords,
            logs = m_logs.writes()]() -> std::optional<QJsonDocument> {
            // Other runs' missions as the file holds them now, so that a sweep spares their logs.
            const QList<QJsonValue> others = entriesOnDisk().value_or(kept);
            QSet<QString> missions;
            for (const QJsonValue& entry : others)
                missions.insert(entryId(entry));
            for (const MissionSnapshot& snapshot : snapshots)
                missions.insert(snapshot.fields.id);
            logs(missions);
            return merged(snapshots, ids, others);
        });
}

void MissionList::scheduleSave()
{
    m_lastChange = m_clock.now();
    if (!m_unsavedSince)
        m_unsavedSince = m_lastChange;
    // A pending save reads the new due time when it wakes: a stream of
    // changes does not restart it on every line.
    if (m_saveSlot.isRunning())
        return;
    m_saveSlot.start([list = QPointer<MissionList>(this)](Cancellation cancel) { return saveWhenDue(list, cancel); });
}

QCoro::Task<> MissionList::saveWhenDue(QPointer<MissionList> list, Cancellation cancel)
{
    // Sleeps until the quiet second after the last change, or the longest
    // wait after the first unsaved one; a save in between ends the wait.
    while (list && !cancel.isCancelled() && list->m_unsavedSince) {
        const QDateTime now = list->m_clock.now();
        const QDateTime due =
            std::min(list->m_lastChange.addMSecs(saveDelayMs), list->m_unsavedSince->addMSecs(saveMaxWaitMs));
        if (due <= now) {
            list->save();
            co_return;
        }
        co_await list->m_clock.sleep(now.msecsTo(due), list.data());
    }
}
