#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

#include <sys/types.h>

// One child program run to its end, in a session and process group of its own,
// so that signals reach the child and everything it started, and so that it has
// no controlling terminal (an interactive shell or an ssh password prompt cannot
// stop on a terminal that is not theirs).
//
// The child's standard input is the null device; standard output and standard
// error are read at the same time into memory until both pipes reach their end.
// When the time limit passes before that, the group gets SIGTERM (and SIGCONT,
// so a stopped member can act on it), after the grace SIGKILL, and after another
// grace the pipes are abandoned even if a process outside the group still holds
// them. The child is reaped only after the last signal, so its process-group id
// cannot have been handed to another process when a signal goes out.
//
// Blocking: call it from a worker thread, never from the GUI thread. Thread-safe;
// every run owns its descriptors.
namespace ProcessGroup {

struct Launch {
    QString executable; // an absolute path
    QStringList arguments; // without the program itself
    QMap<QString, QString> environment; // the child's whole environment
    std::optional<QString> folder; // working folder; none keeps ours
    // The child gets SIGKILL when the thread that started it ends, and so when
    // the application dies however it dies (a crash, SIGKILL): what is in its
    // group is left to the next start's sweep (RunLedger). Off for the short
    // commands, whose git must not leave its locks behind half way.
    bool diesWithStarter = false;
};

struct Outcome {
    // Exit code, or the number of the signal that ended the child.
    int status = -1;
    QByteArray out;
    QByteArray err;
    bool timedOut = false;
    // Set when no process was started; then status is -1 and out/err are empty.
    std::optional<QString> launchError;
};

// Takes standard output piece by piece as it arrives, on the thread that runs
// the child, instead of Outcome::out: the child waits while it works, so memory
// stays bounded however much the child writes.
using OutputSink = std::function<void(QByteArrayView)>;

// Why the launch cannot start because its working folder is missing; none
// when it has none or the folder is there.
std::optional<QString> missingFolder(const Launch& launch);

// Starts the child in a session and process group of its own, with default
// signal handling, nothing blocked, and the given descriptors as its standard
// input (the null device when negative), output and error. Sets `pid` and
// gives nothing, or gives why it could not start. The caller reaps the child
// and then tells ProcessTree::reaped. Any thread; with diesWithStarter, one
// that outlives the child.
std::optional<QString> spawn(const Launch& launch, int input, int output, int error, pid_t& pid);

Outcome run(const Launch& launch, std::chrono::milliseconds limit, std::chrono::milliseconds grace,
    const OutputSink& output = {});

}
