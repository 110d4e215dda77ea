#pragma once

#include "process/process_group.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

class QThreadPool;

#include <optional>

// The process runner for short-lived commands (git, gh, the login shell, env):
// every run has a time limit, sees the null device on standard input, has both
// outputs read to their end, and hands back one Result. Nothing here throws or
// logs; each caller decides what a non-zero status means.
//
// A child runs in a session and process group of its own. When its time limit
// passes the group gets SIGTERM, and SIGKILL killGraceSeconds later if the run
// has still not finished, so a child that ignores SIGTERM cannot hold a run up.
namespace Shell {

// A child's whole environment, variable name to value.
using Environment = QMap<QString, QString>;

struct Result {
    // Exit code, or the number of the signal that ended the child; -1 when no
    // process ran (empty command, launch failure); 127 when the program was not
    // found on PATH.
    int status = -1;
    // Everything the child wrote, decoded as UTF-8; invalid bytes become U+FFFD.
    QString out;
    // Standard error; when no process ran, why not.
    QString err;
    // The time limit passed before the run finished, and the child was signalled.
    bool timedOut = false;

    friend bool operator==(const Result&, const Result&) = default;
};

inline constexpr double killGraceSeconds = 2;

// The pool on which blocking runs wait for their children: each holds a thread
// for its child's whole life, so they stay off the application's global pool.
QThreadPool& threadPool();

// Runs the executable (an absolute path) with exactly these arguments and this
// environment, in folder when given, and blocks until the child has exited and
// both pipes are drained. Never call it on the GUI thread.
// With `output`, standard output goes to it as it arrives (on the calling
// thread) and Result::out stays empty.
Result runBlocking(QString executable, QStringList arguments, Environment environment, std::optional<QString> folder,
    double timeoutSeconds, ProcessGroup::OutputSink output = {});

// runBlocking on the runner's own thread pool, awaited without blocking. Await it
// from the GUI thread or another thread with a running event loop.
QCoro::Task<Result> runInBackground(QString executable, QStringList arguments, Environment environment,
    std::optional<QString> folder, double timeoutSeconds, ProcessGroup::OutputSink output = {});

// Runs args[0] with the rest as its arguments (no shell). A name starting with
// "/" is used as it is; any other name is looked up with ShellEnv::which. The
// child gets ShellEnv::environment with extraEnvironment laid over it, and with
// hooks switched off (gitEnvironment) when args[0] is exactly "git" or "gh".
// Empty args: status -1, err "no command". Name not found: status 127, err
// "command not found: <name>". Await it from the GUI thread.
QCoro::Task<Result> exec(QStringList args, std::optional<QString> folder = std::nullopt, double timeoutSeconds = 600,
    Environment extraEnvironment = {});

// exec, with standard output handed to `output` piece by piece as it arrives,
// on a worker thread of threadPool(), instead of kept in Result::out (which
// stays empty): the child's output is never held whole.
QCoro::Task<Result> stream(QStringList args, std::optional<QString> folder, double timeoutSeconds,
    Environment extraEnvironment, ProcessGroup::OutputSink output);

}
