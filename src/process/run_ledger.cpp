/*
 * Keeps the list of live runs in memory and mirrors it to this process's own JSON file. At a later
 * start endLeftovers reads the files of other instances, skips those whose owner still runs,
 * passes each usable run to ProcessTree::endDeadRun and notes the folders where something was
 * ended, for endedAtStart. One mutex guards the list, those folders and the writing of the file.
 */
#include "process/run_ledger.h"

#include "platform/app_folders.h"
#include "process/process_tree.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSaveFile>
#include <QSet>

#include <mutex>

#include <unistd.h>

namespace RunLedger {
namespace {

struct LiveRun {
    pid_t leader = 0;
    quint64 started = 0;
    QString marker;
    QString folder;
};

std::mutex lock;
QList<LiveRun> live;
QSet<QString> endedFolders;

// Fixed at the first call, so save and endLeftovers agree on it: pid 4242 started at tick 981234
// gives "4242.981234.json".
QString ownName()
{
    static const QString name =
        QStringLiteral("%1.%2.json").arg(::getpid()).arg(ProcessTree::startTime(::getpid()).value_or(0));
    return name;
}

// Under the lock.
void save()
{
    const QString path = folderPath() + u'/' + ownName();
    if (live.isEmpty()) {
        QFile::remove(path);
        return;
    }
    if (!QDir().mkpath(folderPath()))
        return;
    QFile::setPermissions(folderPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QJsonArray runs;
    for (const LiveRun& run : live) {
        // The start time goes in as a string, since a JSON number may be read as a double, exact
        // only up to 2^53.
        runs.append(QJsonObject{{QStringLiteral("leader"), qint64(run.leader)},
            {QStringLiteral("started"), QString::number(run.started)}, {QStringLiteral("marker"), run.marker},
            {QStringLiteral("folder"), run.folder}});
    }
    // QSaveFile swaps the new content in at commit, so a crash halfway leaves the earlier record
    // whole.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("runs"), runs}}).toJson(QJsonDocument::Compact));
        file.commit();
    }
}

// The instance a record names by its file name is still running.
bool ownerAlive(const QString& name)
{
    const QStringList parts = name.split(u'.');
    bool pidRead = false;
    bool startRead = false;
    const pid_t pid = static_cast<pid_t>(parts.value(0).toInt(&pidRead));
    const quint64 started = parts.value(1).toULongLong(&startRead);
    // A gone process has no start time and a reused pid has another one, so both compare unequal.
    // A name without two leading numbers counts as dead too.
    return pidRead && startRead && ProcessTree::startTime(pid) == started;
}

}

QString folderPath() { return AppFolders::runtimePath() + QStringLiteral("/runs"); }

void add(pid_t leader, const QString& marker, const std::optional<QString>& folder)
{
    const std::lock_guard guard(lock);
    // The leader must not be reaped yet, or its start time can't be read and 0 is recorded.
    live.append({leader, ProcessTree::startTime(leader).value_or(0), marker, folder.value_or(QString())});
    save();
}

void remove(pid_t leader)
{
    const std::lock_guard guard(lock);
    if (live.removeIf([leader](const LiveRun& run) { return run.leader == leader; }) > 0)
        save();
}

void endLeftovers()
{
    const QDir folder(folderPath());
    const QStringList names = folder.entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString& name : names) {
        if (name == ownName() || ownerAlive(name))
            continue;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Content that doesn't parse yields an empty array, so such a file is just removed below.
        const QJsonArray runs = QJsonDocument::fromJson(file.readAll()).object().value(u"runs").toArray();
        for (const QJsonValue& value : runs) {
            const QJsonObject run = value.toObject();
            const QJsonValue leader = run.value(u"leader");
            const QJsonValue started = run.value(u"started");
            const QJsonValue marker = run.value(u"marker");
            if (!leader.isDouble() || !started.isString() || marker.toString().isEmpty())
                continue;
            bool startRead = false;
            const ProcessTree::DeadRun dead{
                static_cast<pid_t>(leader.toInteger()), started.toString().toULongLong(&startRead), marker.toString()};
            if (startRead && dead.leader > 0 && ProcessTree::endDeadRun(dead)) {
                // Taken only for the insertion, so the kills don't hold up add and remove.
                const std::lock_guard guard(lock);
                endedFolders.insert(run.value(u"folder").toString());
            }
        }
        // Comes after the kills, so a crash during them leaves the record for another start.
        file.remove();
    }
}

bool endedAtStart(const QString& folder)
{
    const std::lock_guard guard(lock);
    return !folder.isEmpty() && endedFolders.contains(folder);
}

}
