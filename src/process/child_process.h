#pragma once

#include "process/line_splitter.h"
#include "process/process_group.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSocketNotifier;
class QTimer;

// A long-lived child program whose output streams in while it runs (an agent
// run), under the same guarantees as every run of the runner: it starts in a
// session and process group of its own (ProcessGroup::spawn), both output pipes
// are drained to their end, and signals reach the whole group and whatever of
// the run left it (ProcessTree). The child dies with the thread that started
// it, and so with the application however it ends; the run is on record
// (RunLedger) until it is reaped, so that a later start ends what it left.
//
// Standard output arrives as complete lines of bytes (outputLines, the last line
// without its line feed included at the end), standard error as chunks
// (errorOutput), or, started with ErrorStream::intoOutput, on the output's own
// pipe, so that the two keep the order in which the child wrote them.
// Standard input is a pipe the owner writes to and closes, or the null device.
//
// finished comes once, when the child has exited and both pipes have closed.
// A member of the group still holding a pipe once the child has exited (a
// background server sharing its output) is not waited for beyond one grace:
// the group gets SIGTERM (and SIGCONT), after a grace SIGKILL, and after
// another the pipes are abandoned. Once finished, whatever is left in the group
// gets SIGTERM, and SIGKILL after a grace when still there; then the child is
// reaped, so its group id cannot have been reused while any signal went out.
// The object deletes itself once that is done; deleting it earlier (its owner
// going away) kills the group at once.
//
// GUI thread (or any thread with an event loop that outlives the child); not
// thread-safe.
class ChildProcess final : public QObject {
    Q_OBJECT
public:
    enum class ErrorStream { own, intoOutput };
    // Starts the child; none, with `error` saying why, when it could not start.
    // `writableInput` gives it a pipe for standard input, else the null device.
    static ChildProcess* start(const ProcessGroup::Launch& launch, bool writableInput, QString& error,
        QObject* parent = nullptr, ErrorStream errors = ErrorStream::own);
    ~ChildProcess() override;

    // The child's process id, which is also its group's id.
    qint64 pid() const { return m_pid; }
    // The child itself has not exited yet.
    bool isRunning() const;

    // Queues bytes for standard input; false when input is closed or the
    // child stopped reading it for good.
    bool write(const QByteArray& bytes);
    // Closes standard input once what was written has gone out.
    void closeInput();
    bool inputOpen() const { return m_input >= 0; }

    // SIGTERM and SIGCONT to the run's processes.
    void terminate();
    // SIGKILL to the run's processes, also once the child itself has exited.
    void kill();
    // Blocks (without running the event loop) until the child has exited or
    // the deadline passed; true when it has exited.
    bool waitForExit(QDeadlineTimer deadline);

Q_SIGNALS:
    void outputLines(const QByteArrayList& lines);
    void errorOutput(const QByteArray& chunk);
    // The exit code, or the signal number with `crashed`.
    void finished(int status, bool crashed);

private:
    ChildProcess(qint64 pid, const QString& marker, int output, int error, int input, QObject* parent);

    void readOutput();
    void readError();
    void flushInput();
    void closeInputNow();
    void noticeExit();
    void afterExit();
    void holdersStep();
    void finish();
    void cleanUpStep();
    void reap();
    bool groupHasOthers() const;
    void signalGroup(int signal) const;

    qint64 m_pid = 0;
    QString m_marker; // in the environment of everything the run starts
    int m_output = -1;
    int m_error = -1;
    int m_input = -1;
    int m_exitDescriptor = -1;
    QSocketNotifier* m_outputNotifier = nullptr;
    QSocketNotifier* m_errorNotifier = nullptr;
    QSocketNotifier* m_inputNotifier = nullptr;
    QSocketNotifier* m_exitNotifier = nullptr;
    QTimer* m_exitPoll = nullptr;
    QTimer* m_graceTimer = nullptr;
    LineSplitter m_lines;
    QByteArray m_pendingInput;
    bool m_closeInputWhenFlushed = false;
    std::optional<std::pair<int, bool>> m_exit; // status, crashed
    int m_holdersStage = 0; // signals sent to a group that holds the pipes after the child exited
    bool m_finished = false;
    int m_cleanUpStage = 0;
    bool m_reaped = false;
};
