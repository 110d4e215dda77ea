/*
 * Reads the batches file back at start-up and writes the whole list on later changes. load reads
 * at most once and then starts the scheduler; readFile turns the records into batches and hands
 * them to setBatches. A file that can't be understood is copied aside first, and while no copy
 * exists m_unkept makes save hold back, so the only data on disk isn't overwritten.
 */
#include "batches/batches.h"

#include "batches/batch_record.h"
#include "missions/mission_list.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/session.h"
#include "platform/app_folders.h"
#include "platform/json_file_writer.h"

#include <QFile>
#include <QJsonDocument>

namespace {

QString batchesFilePath() { return AppFolders::applicationSupportPath() + QStringLiteral("/batches.json"); }

// Keeps a file that cannot be read under a dated name no later save touches;
// the name it was kept under, none when the copy failed.
std::optional<QString> setAside(const QString& path, const QDateTime& now)
{
    const QString name =
        QStringLiteral("batches.unreadable-") + QString::number(now.toSecsSinceEpoch()) + QStringLiteral(".json");
    // QFile::copy never overwrites, so a name already taken counts as a failed copy. At 1700000000
    // seconds the name is batches.unreadable-1700000000.json.
    if (!QFile::copy(path, AppFolders::applicationSupportPath() + QLatin1Char('/') + name))
        return std::nullopt;
    return name;
}

}

void Batches::load()
{
    if (!m_loaded && !m_session.isShowcase()) {
        m_loaded = true;
        readFile();
    }
    startLoop();
}

void Batches::readFile()
{
    const QString path = batchesFilePath();
    QFile file(path);
    // A file that can't be opened, as on a first run, leaves the list empty without a toast, and
    // m_unkept stays false so that saves may create it.
    if (!file.open(QIODevice::ReadOnly))
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    const std::optional<QList<Batch::Setup>> records = error.error == QJsonParseError::NoError && document.isArray()
        ? BatchRecord::fromJson(document.array())
        : std::nullopt;
    if (!records) {
        const std::optional<QString> kept = setAside(path, m_clock.now());
        // Until a copy is kept, no save may write over the file.
        m_unkept = !kept;
        m_overlays.showToast(kept
                ? QStringLiteral("Couldn't read your batches; the file was kept as ") + *kept
                : QStringLiteral("Couldn't read your batches, nor keep a copy of the file; new batches "
                                 "aren't saved until it can be kept"));
        return;
    }
    QList<Batch*> batches;
    for (const Batch::Setup& record : *records)
        batches.append(new Batch(BatchRecord::repaired(record), this));
    setBatches(batches);
}

void Batches::save()
{
    if (!m_missions.restored() || m_session.isShowcase())
        return;
    if (m_unkept) {
        // Each save tries the copy again before anything reaches the writer. While it fails the
        // batches live in memory only; once it succeeds, this same save goes on to replace the
        // file.
        if (!setAside(batchesFilePath(), m_clock.now()))
            return;
        m_unkept = false;
    }
    QList<Batch::Setup> records;
    records.reserve(m_batches.size());
    for (const Batch* batch : m_batches)
        records.append(batch->record());
    m_writer.write(batchesFilePath(), QJsonDocument(BatchRecord::toJson(records)), QJsonDocument::Compact);
}
