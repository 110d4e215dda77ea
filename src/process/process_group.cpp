/*
 * Starts a child program in its own session and, for run, collects its output until it ends or its
 * time is up. spawn turns the launch into C strings and takes one of two routes: posix_spawn, or a
 * fork in spawnTied when the child must die with its starter. run opens the pipes, calls spawn,
 * then loops over poll, reading both pipes, watching for the child's exit and sending signals when
 * a deadline passes. The child stays unreaped through that loop, because its pid doubles as the
 * group id the signals go to. After reaping, run reports to ProcessTree.
 */
#include "process/process_group.h"

#include "process/process_tree.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ProcessGroup {
namespace {

using Clock = std::chrono::steady_clock;

// Sole owner of a file descriptor, with -1 for none. It can be moved but not copied, so that a
// number is closed once and never again after the system has given it to another file.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        reset();
        m_fd = std::exchange(other.m_fd, -1);
        return *this;
    }

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// Both ends close with the object, so the early returns in run need no clean-up of their own.
struct Pipe {
    Descriptor read;
    Descriptor write;
};

// Close-on-exec on both ends, so a run started at the same time on another
// thread cannot inherit our write end and keep this pipe from reaching its end.
std::optional<Pipe> processGroupMakePipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    Pipe pipe;
    pipe.read = Descriptor(fds[0]);
    pipe.write = Descriptor(fds[1]);
    return pipe;
}

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Pairs the init and destroy calls of the two posix_spawn structures, so both are released on each
// way out of spawn. Copying is off because a copy would destroy the same contents twice.
class SpawnSettings {
public:
    SpawnSettings()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSettings()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// The child starts with default signal handling and nothing blocked: the
// application ignores SIGPIPE and its worker threads may block signals, and
// neither must leak into the programs it runs.
void prepareAttributes(posix_spawnattr_t* attributes)
{
    sigset_t defaults;
    sigemptyset(&defaults);
    // SIGKILL and SIGSTOP are left out because their handling cannot be changed.
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP)
            sigaddset(&defaults, signal);
    }
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(attributes, &defaults);
    posix_spawnattr_setsigmask(attributes, &none);
    // The set and the mask above count only with their flags given here. SETSID makes the child
    // the leader of a new session and group, so its pid is also the group id that run signals as
    // -pid.
    posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

// The child's side of a fork for a child that dies with its starter: only
// async-signal-safe calls until the exec. Gives the errno that stopped it.
int startTiedChild(const char* executable, char* const* argv, char* const* envp, const char* folder, int input,
    int output, int error, pid_t starter)
{
    // Done first, so that the group exists before the program runs; the parent-death signal
    // requested next stays in force across the exec.
    if (::setsid() < 0)
        return errno;
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        return errno;
    // The starter may have died before the signal was asked for.
    if (::getppid() != starter)
        ::_exit(127);
    struct sigaction defaults { };
    defaults.sa_handler = SIG_DFL;
    // An exec resets caught signals by itself but keeps ignored ones ignored, and it keeps the
    // signal mask, so both are reset by hand here.
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &defaults, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (input < 0)
        input = ::open("/dev/null", O_RDONLY);
    // dup2 gives copies without close-on-exec: the three standard streams survive the exec while
    // the pipe ends they came from close.
    if (input < 0 || ::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0
        || ::dup2(error, STDERR_FILENO) < 0)
        return errno;
    if (folder && ::chdir(folder) != 0)
        return errno;
    ::execve(executable, argv, envp);
    // Reached only when execve failed, since a successful one does not return.
    return errno;
}

// fork rather than posix_spawn, which cannot ask for the parent-death signal.
std::optional<QString> spawnTied(const char* executable, char* const* argv, char* const* envp, const char* folder,
    int input, int output, int error, pid_t& pid)
{
    // Tells a failed start from a good one. A successful exec closes the child's write end, so the
    // parent reads 0 bytes; a failure sends the errno first, so it reads sizeof(int) bytes.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errorText(errno);
    // Taken before the fork, for the child to compare with its parent's pid.
    const pid_t starter = ::getpid();
    ProcessTree::SpawnGuard guard;
    const pid_t child = ::fork();
    if (child == 0) {
        const int failure = startTiedChild(executable, argv, envp, folder, input, output, error, starter);
        [[maybe_unused]] const ssize_t written = ::write(report[1], &failure, sizeof failure);
        ::_exit(127);
    }
    // Saved before close can overwrite errno. The parent's write end has to be closed before the
    // read below, which would otherwise wait forever for the end of the pipe.
    const int forkError = errno;
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return errorText(forkError);
    }
    int failure = 0;
    ssize_t count = 0;
    while ((count = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) { }
    ::close(report[0]);
    if (count == sizeof failure) {
        // The child that could not exec is reaped here, as the caller gets no pid for it.
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) { }
        return errorText(failure);
    }
    pid = child;
    guard.spawned(pid);
    return std::nullopt;
}

bool hasExited(pid_t pid)
{
    // WNOWAIT leaves an exited child waitable, which keeps its pid reserved until reap. With
    // WNOHANG the call also succeeds when nothing has exited, so the zeroed si_pid is what tells
    // the two apart.
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Blocks until the child has ended. Exit code 3 gives 3 and death by SIGTERM gives 15, so the
// number alone does not say which of the two happened.
int reap(pid_t pid)
{
    int waitStatus = 0;
    while (::waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) { }
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return WTERMSIG(waitStatus);
    return -1;
}

int pollTimeout(Clock::time_point until, bool mustPollForExit)
{
    // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning on a timeout of 0. A deadline
    // already passed gives 0. With 5000 ms left and no process descriptor the result is 20.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    qint64 timeout = std::clamp<qint64>(left, 0, INT_MAX);
    // Without a process descriptor the child's exit is noticed by looking again.
    if (mustPollForExit)
        timeout = std::min<qint64>(timeout, 20);
    return static_cast<int>(timeout);
}

// Reads what is ready; returns false at the pipe's end.
bool readSome(int fd, QByteArray& into)
{
    // One read per call, at most 64 KiB; what remains makes the next poll return at once, so a
    // busy stream cannot keep the other from being read. An error other than EINTR counts as the
    // end.
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            into.append(buffer, count);
            return true;
        }
        if (count < 0 && errno == EINTR)
            continue;
        return false;
    }
}

} // namespace

std::optional<QString> missingFolder(const Launch& launch)
{
    if (launch.folder && !QFileInfo(*launch.folder).isDir())
        return QStringLiteral("The folder %1 doesn't exist.").arg(*launch.folder);
    return std::nullopt;
}

std::optional<QString> spawn(const Launch& launch, int input, int output, int error, pid_t& pid)
{
    const QByteArray executable = QFile::encodeName(launch.executable);
    // These arrays own the bytes that argv and envp point into, so they must stay alive and
    // unchanged until the child has started. The first entry is the program's own path, as
    // argv[0].
    std::vector<QByteArray> argumentBytes{executable};
    for (const QString& argument : launch.arguments)
        argumentBytes.push_back(argument.toUtf8());
    std::vector<QByteArray> environmentBytes;
    for (auto it = launch.environment.cbegin(); it != launch.environment.cend(); ++it)
        environmentBytes.push_back(it.key().toUtf8() + '=' + it.value().toUtf8());
    std::vector<char*> argv;
    for (QByteArray& bytes : argumentBytes)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (QByteArray& bytes : environmentBytes)
        envp.push_back(bytes.data());
    envp.push_back(nullptr);
    const QByteArray folder = launch.folder ? QFile::encodeName(*launch.folder) : QByteArray();
    if (launch.diesWithStarter)
        return spawnTied(executable.constData(), argv.data(), envp.data(), launch.folder ? folder.constData() : nullptr,
            input, output, error, pid);

    SpawnSettings settings;
    if (input < 0)
        posix_spawn_file_actions_addopen(&settings.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&settings.actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&settings.actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&settings.actions, error, STDERR_FILENO);
    if (launch.folder)
        posix_spawn_file_actions_addchdir_np(&settings.actions, folder.constData());
    prepareAttributes(&settings.attributes);
    ProcessTree::SpawnGuard guard;
    const int failure =
        ::posix_spawn(&pid, executable.constData(), &settings.actions, &settings.attributes, argv.data(), envp.data());
    if (failure != 0)
        return errorText(failure);
    guard.spawned(pid);
    return std::nullopt;
}

Outcome run(
    const Launch& launch, std::chrono::milliseconds limit, std::chrono::milliseconds grace, const OutputSink& output)
{
    Outcome outcome;
    // Checked ahead of the spawn so that the message names the folder, not the executable.
    if (std::optional<QString> missing = missingFolder(launch)) {
        outcome.launchError = std::move(missing);
        return outcome;
    }
    std::optional<Pipe> outPipe = processGroupMakePipe();
    std::optional<Pipe> errPipe = processGroupMakePipe();
    if (!outPipe || !errPipe) {
        outcome.launchError = errorText(errno);
        return outcome;
    }

    pid_t pid = 0;
    if (const std::optional<QString> error = spawn(launch, -1, outPipe->write.get(), errPipe->write.get(), pid)) {
        outcome.launchError = QStringLiteral("Couldn't start %1: %2").arg(launch.executable, *error);
        return outcome;
    }
    // Our copies of the write ends must go, or the pipes would never reach their end, even with
    // the child gone.
    outPipe->write.reset();
    errPipe->write.reset();
    // Read while the unreaped child still holds the pid, for keepSession after the reaping.
    const quint64 started = ProcessTree::startTime(pid).value_or(0);

    // Becomes readable when the child exits. If the kernel refuses, the result is -1, the
    // descriptor counts as not open, and the loop looks for the exit every 20 ms.
    Descriptor exitDescriptor(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    struct Stream {
        Descriptor& fd;
        QByteArray& data;
    };
    Stream streams[] = {{outPipe->read, outcome.out}, {errPipe->read, outcome.err}};

    // With a limit of 10 s and a grace of 2 s, SIGTERM goes out at 10 s, SIGKILL at 12 s, and
    // listening stops at 14 s.
    enum class Stage { running, terminated, killed };
    Stage stage = Stage::running;
    Clock::time_point nextStep = Clock::now() + limit;
    bool exited = false;
    for (;;) {
        exited = exited || hasExited(pid);
        // Exit alone is not enough: unread output may remain in the pipes, or another process may
        // still be writing to them. Such a holder keeps the loop going into the timeout steps, so
        // timedOut can be set although the child itself has exited.
        if (exited && !outPipe->read.isOpen() && !errPipe->read.isOpen())
            break;
        if (Clock::now() >= nextStep) {
            if (stage == Stage::killed)
                break; // Something outside the group holds a pipe open: stop listening.
            if (stage == Stage::running) {
                outcome.timedOut = true;
                ::kill(-pid, SIGTERM);
                ::kill(-pid, SIGCONT);
                stage = Stage::terminated;
            } else {
                ::kill(-pid, SIGKILL);
                stage = Stage::killed;
            }
            nextStep = Clock::now() + grace;
        }

        std::vector<pollfd> watched;
        for (const Stream& stream : streams) {
            if (stream.fd.isOpen())
                watched.push_back({stream.fd.get(), POLLIN, 0});
        }
        // An exited child's descriptor stays readable, so watching it further would make each poll
        // return at once.
        const bool watchExit = !exited && exitDescriptor.isOpen();
        if (watchExit)
            watched.push_back({exitDescriptor.get(), POLLIN, 0});
        const int ready = ::poll(watched.data(), watched.size(), pollTimeout(nextStep, !exited && !watchExit));
        // A timeout or an interrupted poll goes back to the top, where the exit and the deadline
        // are checked again.
        if (ready <= 0)
            continue;
        for (Stream& stream : streams) {
            if (!stream.fd.isOpen())
                continue;
            for (const pollfd& entry : watched) {
                // Any event leads to a read, a hang-up included: data still in the pipe comes out
                // first, and only the empty read after it closes our end.
                if (entry.fd == stream.fd.get() && entry.revents != 0 && !readSome(entry.fd, stream.data))
                    stream.fd.reset();
            }
            // Only standard output goes to the sink; standard error gathers in the outcome either
            // way.
            if (output && &stream.data == &outcome.out && !outcome.out.isEmpty()) {
                output(outcome.out);
                outcome.out.resize(0); // keeps the buffer for the next read
            }
        }
    }
    // Comes after the last signal, because reaping frees the pid, and with it the group id, for
    // reuse.
    outcome.status = reap(pid);
    ProcessTree::reaped(pid);
    // What these short commands leave in their session (git's credential
    // daemon) is the person's, like a program started for them.
    ProcessTree::keepSession(pid, started);
    return outcome;
}

}
