#include "model/app_model.h"

#include "agents/clone_finder.h"
#include "agents/mission.h"
#include "agents/mission_record.h"
#include "model/model_clock.h"
#include "platform/app_folders.h"
#include "platform/atomic_file.h"
#include "system/notifier.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {

constexpr qint64 saveDelayMs = 1000;

QString missionsFilePath()
{
    return appSupportFolder() + QStringLiteral("/missions.json");
}

// The hooks through which the mission engine reaches the model; they hold it
// weakly, so missions that outlive it save nothing and still notify.
void installMissionHooks(AppModel* model)
{
    const QPointer<AppModel> weak(model);
    Mission::onChange = [weak] {
        if (weak)
            weak->scheduleMissionSave();
    };
    Mission::onEnded = [weak](Mission* mission) {
        // A batch reports on its missions itself.
        if (!weak || !weak->batchFor(mission))
            Notifier::shared().missionEnded(*mission);
        if (weak)
            weak->stepBatches();
    };
}

// The file's elements that become missions; the rest is kept as it was.
struct ReadBack {
    QList<Mission*> missions;
    QList<QJsonValue> kept;
};

ReadBack readBack(const QJsonArray& elements, AppModel* parent)
{
    ReadBack result;
    for (const QJsonValue& element : elements) {
        const std::optional<MissionRecord> record =
            element.isObject() ? MissionRecord::fromJson(element.toObject()) : std::nullopt;
        const std::optional<GHRepo> repo = record ? parent->userRepoIgnoringCase(record->repo) : std::nullopt;
        const std::optional<Agent> agent = record ? Agent::find(record->agent) : std::nullopt;
        if (!repo || !agent) {
            result.kept.append(element);
            continue;
        }
        result.missions.append(Mission::restore(*record, *agent, *repo, parent));
    }
    return result;
}

// Keeps a copy of a file that cannot be read back, for the person to look
// into; the next save replaces the original.
void copyAside(const QString& path, const QDateTime& now)
{
    const QString copy = appSupportFolder() + QStringLiteral("/missions.unreadable-")
        + QString::number(now.toSecsSinceEpoch()) + QStringLiteral(".json");
    QFile::copy(path, copy);
}

// What the file on disk holds now, when it is an array of objects.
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

QCoro::Task<> saveAfterPause(QPointer<AppModel> model, Cancellation cancel)
{
    co_await model->clock().sleep(saveDelayMs, model.data());
    if (cancel.isCancelled() || !model)
        co_return;
    model->saveMissions();
}

}

QCoro::Task<> AppModel::loadMissions()
{
    installMissionHooks(this);
    if (missionsRestored)
        co_return;
    if (isShowcase()) {
        missionsRestored = true;
        co_return;
    }
    const QString path = missionsFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        missionsRestored = true;
        co_return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        copyAside(path, clock().now());
        missionsRestored = true;
        co_return;
    }

    const ReadBack read = readBack(document.array(), this);
    keptRecords = read.kept;
    // Missions started before the file was read stay, after the restored ones.
    setMissions(read.missions + m_missions);
    // From here on saves go through: the file's missions are in the list, and
    // a mission started while the diffs load must reach the file.
    missionsRestored = true;

    const QPointer<AppModel> self(this);
    for (Mission* restored : read.missions) {
        const QPointer<Mission> mission(restored);
        if (!mission || !mission->worktree())
            continue;
        co_await mission->loadDiff();
        if (!self)
            co_return;
    }
}

void AppModel::saveMissions()
{
    if (!missionsRestored || isShowcase())
        return;
    QJsonArray entries;
    QSet<QString> ids = removedMissions;
    for (const Mission* mission : std::as_const(m_missions)) {
        const MissionRecord record = mission->record();
        ids.insert(record.id);
        entries.append(record.toJson());
    }
    // Entries of other runs stay; ids compare as upper-case UUID text, so an
    // entry written in another case is still known as this run's mission.
    const QList<QJsonValue> others = entriesOnDisk().value_or(keptRecords);
    for (const QJsonValue& entry : others) {
        const QJsonValue id = entry.toObject().value(QLatin1String("id"));
        if (!id.isString() || !ids.contains(id.toString().toUpper()))
            entries.append(entry);
    }
    AppFolders::applicationSupport();
    AtomicFile::write(missionsFilePath(), QJsonDocument(entries).toJson(QJsonDocument::Indented));
}

void AppModel::scheduleMissionSave()
{
    if (saveTask)
        saveTask->cancel();
    const Cancellation cancel;
    saveTask = cancel;
    saveAfterPause(QPointer<AppModel>(this), cancel);
}
