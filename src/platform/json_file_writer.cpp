/*
 * Queues JSON writes under a mutex and empties the queue from a single pool task. write() starts
 * that task only when none is draining, and drain() takes one job at a time until nothing is left.
 * Documents are made and written outside the lock, so write() doesn't wait for a disk.
 */
#include "platform/json_file_writer.h"

#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

JsonFileWriter::JsonFileWriter()
{
    // One thread: the writes stay in order.
    m_pool.setMaxThreadCount(1);
    m_pool.setThreadPriority(QThread::LowPriority);
}

JsonFileWriter::~JsonFileWriter() { flush(); }

void JsonFileWriter::write(const QString& path, const QJsonDocument& document, QJsonDocument::JsonFormat format)
{
    write(
        path, [document]() -> std::optional<QJsonDocument> { return document; }, format);
}

void JsonFileWriter::write(const QString& path, Make make, QJsonDocument::JsonFormat format)
{
    QMutexLocker lock(&m_mutex);
    // With A and B queued, a new write of A leaves B, A.
    std::erase_if(m_queue, [&path](const Job& queued) { return queued.path == path; });
    m_queue.push_back({path, std::move(make), format});
    if (m_draining)
        return;
    m_draining = true;
    m_pool.start([this] { drain(); });
}

void JsonFileWriter::flush() { m_pool.waitForDone(); }

void JsonFileWriter::drain()
{
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&m_mutex);
            if (m_queue.empty()) {
                // Cleared under the same lock that found the queue empty: a write() coming next
                // starts a new task, so its job isn't stranded.
                m_draining = false;
                return;
            }
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        run(job);
    }
}

void JsonFileWriter::run(const Job& job)
{
    const std::optional<QJsonDocument> document = job.make();
    if (!document)
        return;
    const QString folder = QFileInfo(job.path).path();
    // A folder that exists already keeps its permissions.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    AtomicFile::write(job.path, document->toJson(job.format));
}
