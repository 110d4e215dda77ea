/*
 * Runs a program with pipes on its streams and reports its output, errors and end from the event
 * loop. start() spawns it, and the constructor watches the pipes and the process. The run finishes
 * once the child has exited and both reading pipes are closed; readOutput(), readError() and
 * noticeExit() may come in any order, and each leads to afterExit(), which checks this. finish()
 * announces the end, and reap() comes last: while the child is unreaped its pid can't be reused,
 * so signals sent by pid reach the right group.
 */
#include "process/child_process.h"

#include "process/process_tree.h"
#include "process/run_ledger.h"
#include "process/shell.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int graceMs = static_cast<int>(Shell::killGraceSeconds * 1000);

struct PipeEnds {
    int read = -1;
    int write = -1;
};

std::optional<PipeEnds> makePipe()
{
    int fds[2];
    // Closed on exec, so that another program started meanwhile does not inherit a writing end and
    // keep the pipe from ending.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    return PipeEnds{fds[0], fds[1]};
}

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    // The -1 marks the descriptor as closed for the other methods and makes a second call
    // harmless.
    fd = -1;
}

void makeNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what is ready into `into`; false at the pipe's end.
bool readReady(int fd, QByteArray& into)
{
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            into.append(buffer, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // An empty pipe that is still open gives EAGAIN. A count of 0, when the last writer has
        // closed, and other errors count as the end.
        return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// The exit of the child when it has exited, leaving it unreaped.
std::optional<std::pair<int, bool>> exitOf(pid_t pid)
{
    siginfo_t info{};
    // With WNOHANG a child that still runs also gives 0, but leaves si_pid at 0, hence the
    // comparison. WNOWAIT keeps the exit there to be asked for again.
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != pid)
        return std::nullopt;
    // Exit code 3 gives {3, false}; a child ended by SIGKILL gives {9, true}, the signal's number.
    if (info.si_code == CLD_EXITED)
        return std::pair{info.si_status, false};
    return std::pair{info.si_status, true};
}

} // namespace

ChildProcess* ChildProcess::start(
    const ProcessGroup::Launch& launch, bool writableInput, QString& error, QObject* parent, ErrorStream errorStream)
{
    // Writing to an agent that has gone must fail, not end the application.
    static std::once_flag ignorePipeSignal;
    std::call_once(ignorePipeSignal, [] { ::signal(SIGPIPE, SIG_IGN); });
    ProcessTree::becomeSubreaper();

    if (const std::optional<QString> missing = ProcessGroup::missingFolder(launch)) {
        error = *missing;
        return nullptr;
    }
    std::optional<PipeEnds> output = makePipe();
    std::optional<PipeEnds> errors = makePipe();
    // Without writable input the pair is present but holds -1 twice, so it passes the check below
    // and there is nothing to close.
    std::optional<PipeEnds> input = writableInput ? makePipe() : std::optional<PipeEnds>(PipeEnds{});
    const auto closeAll = [&] {
        for (std::optional<PipeEnds>* ends : {&output, &errors, &input}) {
            if (*ends) {
                closeDescriptor((*ends)->read);
                closeDescriptor((*ends)->write);
            }
        }
    };
    if (!output || !errors || !input) {
        // Read before closeAll(), since closing may change errno.
        error = QString::fromLocal8Bit(std::strerror(errno));
        closeAll();
        return nullptr;
    }
    ProcessGroup::Launch marked = launch;
    // The same marker goes into the child's environment, the ledger and the object, which hands it
    // with the pid to ProcessTree::members() to look for the run's processes.
    const QString marker = ProcessTree::newMarker();
    marked.environment.insert(ProcessTree::markerVariable(), marker);
    marked.diesWithStarter = true;
    pid_t pid = 0;
    // Merged, the error pipe goes to nobody and ends at once.
    const int errorEnd = errorStream == ErrorStream::intoOutput ? output->write : errors->write;
    if (const std::optional<QString> failure = ProcessGroup::spawn(marked, input->read, output->write, errorEnd, pid)) {
        error = *failure;
        closeAll();
        return nullptr;
    }
    // The child's ends must not stay open here: a writing end kept by this process would hide the
    // pipes' end from readReady().
    closeDescriptor(output->write);
    closeDescriptor(errors->write);
    closeDescriptor(input->read);
    RunLedger::add(pid, marker, launch.folder);
    return new ChildProcess(pid, marker, output->read, errors->read, input->write, parent);
}

ChildProcess::ChildProcess(qint64 pid, const QString& marker, int output, int error, int input, QObject* parent)
    : QObject(parent)
    , m_pid(pid)
    , m_marker(marker)
    , m_output(output)
    , m_error(error)
    , m_input(input)
{
    // readReady() reads until nothing is left, which on a blocking pipe would stop the event loop.
    makeNonBlocking(m_output);
    makeNonBlocking(m_error);
    m_outputNotifier = new QSocketNotifier(m_output, QSocketNotifier::Read, this);
    connect(m_outputNotifier, &QSocketNotifier::activated, this, &ChildProcess::readOutput);
    m_errorNotifier = new QSocketNotifier(m_error, QSocketNotifier::Read, this);
    connect(m_errorNotifier, &QSocketNotifier::activated, this, &ChildProcess::readError);
    if (m_input >= 0) {
        makeNonBlocking(m_input);
        m_inputNotifier = new QSocketNotifier(m_input, QSocketNotifier::Write, this);
        // A pipe with room is always ready for writing, so this stays off until flushInput() finds
        // the pipe full.
        m_inputNotifier->setEnabled(false);
        connect(m_inputNotifier, &QSocketNotifier::activated, this, &ChildProcess::flushInput);
    }
    // This descriptor becomes readable when the process exits, which wakes the notifier.
    m_exitDescriptor = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (m_exitDescriptor >= 0) {
        m_exitNotifier = new QSocketNotifier(m_exitDescriptor, QSocketNotifier::Read, this);
        connect(m_exitNotifier, &QSocketNotifier::activated, this, &ChildProcess::noticeExit);
    } else {
        // Without a process descriptor the exit is noticed by looking again.
        m_exitPoll = new QTimer(this);
        m_exitPoll->setInterval(20);
        connect(m_exitPoll, &QTimer::timeout, this, &ChildProcess::noticeExit);
        m_exitPoll->start();
    }
    // One timer serves two waits, first for holdersStep() and then for cleanUpStep(), so its
    // connection is dropped before each new use.
    m_graceTimer = new QTimer(this);
    m_graceTimer->setSingleShot(true);
    m_graceTimer->setInterval(graceMs);
}

ChildProcess::~ChildProcess()
{
    closeDescriptor(m_output);
    closeDescriptor(m_error);
    closeDescriptor(m_input);
    closeDescriptor(m_exitDescriptor);
    // When the object goes before reap() has run, the group is killed and the child waited for
    // here, so no zombie or ledger entry stays behind.
    if (!m_reaped) {
        signalGroup(SIGKILL);
        ::waitpid(static_cast<pid_t>(m_pid), nullptr, 0);
        ProcessTree::reaped(static_cast<pid_t>(m_pid));
        RunLedger::remove(static_cast<pid_t>(m_pid));
    }
}

// The kernel is asked as well, because the child may have exited before noticeExit() had its turn.
bool ChildProcess::isRunning() const { return !m_exit && !exitOf(static_cast<pid_t>(m_pid)); }

// True means accepted, not delivered: what the pipe can't take yet waits in m_pendingInput. False
// comes after closeInput(), or when flushing finds that the child has closed its end.
bool ChildProcess::write(const QByteArray& bytes)
{
    if (m_input < 0 || m_closeInputWhenFlushed)
        return false;
    m_pendingInput.append(bytes);
    flushInput();
    return m_input >= 0;
}

void ChildProcess::flushInput()
{
    while (m_input >= 0 && !m_pendingInput.isEmpty()) {
        const ssize_t count = ::write(m_input, m_pendingInput.constData(), size_t(m_pendingInput.size()));
        if (count > 0) {
            // The pipe may take only a part: of 100000 bytes with 65536 written, 34464 stay for
            // the next turn.
            m_pendingInput.remove(0, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_inputNotifier->setEnabled(true);
            return;
        }
        // The child closed its end: nothing more reaches it.
        closeInputNow();
        return;
    }
    if (m_inputNotifier)
        m_inputNotifier->setEnabled(false);
    if (m_closeInputWhenFlushed)
        closeInputNow();
}

void ChildProcess::closeInput()
{
    if (m_input < 0)
        return;
    // Refuses further writes from now on, while bytes still pending go out first; flushInput()
    // closes the pipe after the last of them.
    m_closeInputWhenFlushed = true;
    if (m_pendingInput.isEmpty())
        closeInputNow();
}

void ChildProcess::closeInputNow()
{
    if (m_inputNotifier) {
        m_inputNotifier->setEnabled(false);
        // Not deleted at once, because this can run inside the notifier's own signal, by way of
        // flushInput().
        m_inputNotifier->deleteLater();
        m_inputNotifier = nullptr;
    }
    m_pendingInput.clear();
    closeDescriptor(m_input);
}

void ChildProcess::readOutput()
{
    QByteArray chunk;
    const bool open = readReady(m_output, chunk);
    QByteArrayList lines = m_lines.feed(chunk);
    if (!open) {
        m_outputNotifier->setEnabled(false);
        closeDescriptor(m_output);
        // Asked for only at the pipe's end, since until then more of an unfinished line may
        // follow.
        if (const std::optional<QByteArray> last = m_lines.finish())
            lines.append(*last);
    }
    // A slot may delete this object, so no member is touched after the signal unless the pointer
    // still holds.
    const QPointer<ChildProcess> self(this);
    if (!lines.isEmpty())
        Q_EMIT outputLines(lines);
    if (self && !open)
        afterExit();
}

void ChildProcess::readError()
{
    QByteArray chunk;
    const bool open = readReady(m_error, chunk);
    if (!open) {
        m_errorNotifier->setEnabled(false);
        closeDescriptor(m_error);
    }
    const QPointer<ChildProcess> self(this);
    if (!chunk.isEmpty())
        Q_EMIT errorOutput(chunk);
    if (self && !open)
        afterExit();
}

void ChildProcess::noticeExit()
{
    if (m_exit)
        return;
    m_exit = exitOf(static_cast<pid_t>(m_pid));
    if (!m_exit)
        return;
    if (m_exitNotifier)
        m_exitNotifier->setEnabled(false);
    if (m_exitPoll)
        m_exitPoll->stop();
    // A member of the group that keeps the pipes open gets one grace.
    disconnect(m_graceTimer, nullptr, this, nullptr);
    connect(m_graceTimer, &QTimer::timeout, this, &ChildProcess::holdersStep);
    m_graceTimer->start();
    // If both pipes have ended already, this finishes the run at once and stops the timer just
    // started.
    afterExit();
}

void ChildProcess::afterExit()
{
    // Whichever of the exit and the two pipe ends comes last gets past this line.
    if (m_finished || !m_exit || m_output >= 0 || m_error >= 0)
        return;
    finish();
}

// Runs once for each grace period that passes with a pipe still open: SIGTERM after the first,
// SIGKILL after the second, and after the third the pipes are closed from this side.
void ChildProcess::holdersStep()
{
    if (m_finished)
        return;
    ++m_holdersStage;
    if (m_holdersStage == 1) {
        signalGroup(SIGTERM);
        // A stopped process acts on SIGTERM only once it is continued.
        signalGroup(SIGCONT);
    } else if (m_holdersStage == 2) {
        signalGroup(SIGKILL);
    } else {
        // Something outside the group holds a pipe: stop listening.
        if (m_output >= 0) {
            m_outputNotifier->setEnabled(false);
            closeDescriptor(m_output);
            if (const std::optional<QByteArray> last = m_lines.finish()) {
                const QPointer<ChildProcess> self(this);
                Q_EMIT outputLines({*last});
                if (!self)
                    return;
            }
        }
        if (m_error >= 0) {
            m_errorNotifier->setEnabled(false);
            closeDescriptor(m_error);
        }
        finish();
        return;
    }
    m_graceTimer->start();
}

void ChildProcess::finish()
{
    m_finished = true;
    m_graceTimer->stop();
    // Lets the timer be used again for cleanUpStep() without also calling holdersStep().
    disconnect(m_graceTimer, nullptr, this, nullptr);
    closeInputNow();
    // Whatever the run left behind in its group is stopped before the run counts as over.
    if (groupHasOthers()) {
        signalGroup(SIGTERM);
        signalGroup(SIGCONT);
        m_cleanUpStage = 1;
        connect(m_graceTimer, &QTimer::timeout, this, &ChildProcess::cleanUpStep);
        m_graceTimer->start();
    }
    const auto [status, crashed] = *m_exit;
    const QPointer<ChildProcess> self(this);
    Q_EMIT finished(status, crashed);
    // With members of the group still ending, cleanUpStep() reaps after one more grace, so the pid
    // still names the group for its SIGKILL.
    if (self && m_cleanUpStage == 0)
        reap();
}

void ChildProcess::cleanUpStep()
{
    if (groupHasOthers())
        signalGroup(SIGKILL);
    reap();
}

void ChildProcess::reap()
{
    if (!m_reaped) {
        ::waitpid(static_cast<pid_t>(m_pid), nullptr, 0);
        ProcessTree::reaped(static_cast<pid_t>(m_pid));
        RunLedger::remove(static_cast<pid_t>(m_pid));
        // From here on signalGroup() does nothing, since the pid may pass to another process.
        m_reaped = true;
    }
    ProcessTree::reapAdopted();
    deleteLater();
}

bool ChildProcess::groupHasOthers() const
{
    return !ProcessTree::members(static_cast<pid_t>(m_pid), m_marker).isEmpty();
}

// The group, and whatever of the run left it (setsid, job control).
void ChildProcess::signalGroup(int signal) const
{
    // A pid of 0 would make the kill() below signal the application's own group.
    if (m_reaped || m_pid <= 0)
        return;
    ::kill(-static_cast<pid_t>(m_pid), signal);
    ProcessTree::signalAll(ProcessTree::members(static_cast<pid_t>(m_pid), m_marker), signal);
}

// Only asks and returns at once; the exit is noticed later, as for a child that ends by itself.
void ChildProcess::terminate()
{
    signalGroup(SIGTERM);
    signalGroup(SIGCONT);
}

void ChildProcess::kill() { signalGroup(SIGKILL); }

// Blocks without running the event loop and leaves m_exit alone, so finished() still comes later
// through noticeExit(). A deadline already past gets one look.
bool ChildProcess::waitForExit(QDeadlineTimer deadline)
{
    for (;;) {
        if (m_exit || exitOf(static_cast<pid_t>(m_pid)))
            return true;
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        if (m_exitDescriptor >= 0) {
            // The result of poll() is not needed: the loop asks for the exit again, so an early
            // wake only costs another turn. A deadline that never ends has -1 left, which poll()
            // takes as no limit.
            pollfd watched{m_exitDescriptor, POLLIN, 0};
            ::poll(&watched, 1, left < 0 ? -1 : int(std::min<qint64>(left, INT_MAX)));
        } else {
            ::usleep(10000);
        }
    }
}
