#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

class GitHub;

// The state of one job's log as its view shows it: not loaded, loading, then
// either every display line of the log (log_lines.h) or the sentence that
// says why there are none. It loads once, on request, and never again by
// itself. GUI thread; the download runs in the client and the cleaning on the
// thread pool, and the outcome is stored on the GUI thread. An owner that goes
// away meanwhile drops the outcome.
class LogLoader : public QObject {
    Q_OBJECT
public:
    explicit LogLoader(QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    // Present once a load ended well.
    const std::optional<QStringList>& lines() const { return m_lines; }
    // Present once a load failed: the sentence for the person.
    const std::optional<QString>& problem() const { return m_problem; }

    // Fetches and cleans the log of job `jobId` of repository `fullName`.
    // Nothing happens without a client (no one signed in) or while a load runs.
    void load(const std::optional<GitHub>& gh, const QString& fullName, qint64 jobId);

    // The sentence for a failed load: GitHub's "log expired" (404, 410) says
    // the log is gone, anything else says why it couldn't be loaded.
    static QString problemText(const std::exception_ptr& error);

Q_SIGNALS:
    // loading, lines or problem changed.
    void changed();

private:
    QCoro::Task<> run(GitHub gh, QString fullName, qint64 jobId);

    bool m_loading = false;
    std::optional<QStringList> m_lines;
    std::optional<QString> m_problem;
};
