#pragma once

#include <QJsonDocument>
#include <QMutex>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <optional>

// The one writer of the application's own JSON files (the inbox cache, the
// missions file, the reply drafts), owned by the application model. Writes
// run one at a time on a low-priority thread of their own, in the order they
// were asked; each replaces its file whole and atomically (AtomicFile), after
// making the file's folder, owner-only, when it is missing.
//
// Latest wins: a write asked for a file while an earlier write of that file
// still waits its turn takes its place (the earlier one never runs) and goes
// to the end of the queue. A write that already runs finishes.
//
// A write is either a document made on the calling thread or a function that
// makes it on the writer's thread (reading what is on disk and merging, say);
// a function that gives nothing writes nothing. Failures are silent: the next
// write tries again.
//
// write() and flush() are called on the GUI thread.
class JsonFileWriter {
public:
    using Make = std::function<std::optional<QJsonDocument>()>;

    JsonFileWriter();
    // Flushes.
    ~JsonFileWriter();
    JsonFileWriter(const JsonFileWriter&) = delete;
    JsonFileWriter& operator=(const JsonFileWriter&) = delete;

    void write(
        const QString& path, const QJsonDocument& document, QJsonDocument::JsonFormat format = QJsonDocument::Indented);
    void write(const QString& path, Make make, QJsonDocument::JsonFormat format = QJsonDocument::Indented);

    // Blocks until every write asked so far has finished. Shut-down calls it
    // last.
    void flush();

private:
    struct Job {
        QString path;
        Make make;
        QJsonDocument::JsonFormat format;
    };
    // On the writer's thread: runs the queued jobs until none is left.
    void drain();
    static void run(const Job& job);

    QMutex m_mutex;
    std::deque<Job> m_queue;
    bool m_draining = false;
    QThreadPool m_pool;
};
