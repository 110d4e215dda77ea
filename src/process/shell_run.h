#pragma once

#include <QByteArrayList>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

class ChildProcess;

// One command the user typed and ran in a mission's working copy: the user's
// login shell with "-c" and the command, in a process group of its own, with
// the null device as input. Standard output and standard error share one pipe,
// cut into lines as they arrive in the order the command wrote them; the run
// keeps the newest `maxLines` of them. The pipe is read to its end, a last
// line without a line feed included, before the end is recorded.
//
// Deleting the run kills what still runs of it. GUI thread only.
class ShellRun final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxLines = 2000;
    // How long a stopped command has to end before its group gets SIGKILL.
    static constexpr int stopGraceMs = 3000;

    // `at`: when the user ran it.
    ShellRun(QString command, QString dir, QDateTime at, QObject* parent = nullptr);
    ~ShellRun() override;

    QUuid id() const { return m_id; }
    const QString& command() const { return m_command; }
    const QString& dir() const { return m_dir; }
    const QDateTime& at() const { return m_at; }
    const QStringList& output() const { return m_output; }
    // How many of the oldest lines were let go to keep maxLines: output()[0]
    // is the line with this number, counted from 0 over the whole run.
    qint64 droppedLines() const { return m_dropped; }
    // The exit code, or the signal's number when one ended it; -1 when the
    // shell could not start. None while it runs.
    std::optional<int> exit() const { return m_exit; }
    const std::optional<QDateTime>& endedAt() const { return m_endedAt; }
    bool stopped() const { return m_stopped; }

    // Launches `shell` (an absolute path); returns once it runs or has failed
    // to start.
    QCoro::Task<> start(QString shell);
    // Adds lines at the end, keeping the newest maxLines.
    void append(const QByteArrayList& lines);
    // Records the end; only the first call counts.
    void finish(int status);
    // Asks a running command and everything it started to end: SIGTERM to its
    // group now, SIGKILL after stopGraceMs. Nothing when it is not running.
    void stop();

Q_SIGNALS:
    void changed();

private:
    QUuid m_id = QUuid::createUuid();
    QString m_command;
    QString m_dir;
    QDateTime m_at;
    QStringList m_output;
    qint64 m_dropped = 0;
    std::optional<int> m_exit;
    std::optional<QDateTime> m_endedAt;
    bool m_stopped = false;
    QPointer<ChildProcess> m_process;
};
