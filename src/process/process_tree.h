#pragma once

#include <QList>
#include <QString>

#include <optional>

#include <sys/types.h>

// The processes of one run, wherever they went. A grandchild that calls
// setsid (or a shell's job control) leaves the run's process group, so a
// group signal misses it. Every run therefore carries a marker in its
// environment, which its descendants inherit; together with the run's group
// and its parentage that finds what the run left behind.
//
// The application is a child subreaper: orphans among its descendants become
// its children rather than init's, so a leftover it signals cannot have been
// replaced by an unrelated process, and it reaps those it adopted. An orphan
// that also left the group and cleared its environment (a daemon's double
// fork, setsid, env -i) is known only as a child it adopted; it goes with the
// run of ours last started before it, and with the application at its quit.
// Programs started for the person are never our descendants (OwnLaunch), and
// what a short command of ProcessGroup::run leaves in the session the runner
// made for it (git's credential daemon) is the person's: both are told by what
// this process did, never by what a process says of itself.
//
// Any thread.
namespace ProcessTree {

// Makes this process the subreaper of its descendants; once per process,
// best before any other thread runs.
void becomeSubreaper();

// The environment variable that carries a run's marker.
QString markerVariable();
// A marker no other run of this application carries, in this or any other
// instance: it names this process and when it started.
QString newMarker();

// When the process started, in clock ticks after boot (also while it is a
// zombie, whose number is still taken); none when it is gone.
std::optional<quint64> startTime(pid_t pid);

// One run of an instance that died: its group leader (also its session's),
// when the leader started, and its marker.
struct DeadRun {
    pid_t leader = 0;
    quint64 started = 0;
    QString marker;
};

// Kills with SIGKILL what is left of the run: the leader, the members of its
// group and session, the processes carrying its marker and their descendants,
// each only when it started at or after the run did. When the leader's number
// now belongs to a process started at another time, its group and session are
// another's and go unsignalled. The dead instance's subreaper is gone, so an
// orphan that left the group, the session and the marker has no link left.
// Answers whether anything was left.
bool endDeadRun(const DeadRun& run);

// Live processes (not zombies) other than `root` that belong to the run:
// members of root's process group, its descendants, every process whose
// environment carries the marker, and the orphans adopted since root started
// that no later run of ours may own.
QList<pid_t> members(pid_t root, const QString& marker);

// Sends `signal` to each process; after SIGKILL, reaps the ones adopted.
void signalAll(const QList<pid_t>& pids, int signal);

// Records a child the caller spawned and will reap itself, so reapAdopted
// leaves it alone. Hold the returned lock across spawning and recording.
class SpawnGuard {
public:
    SpawnGuard();
    ~SpawnGuard();
    SpawnGuard(const SpawnGuard&) = delete;
    SpawnGuard& operator=(const SpawnGuard&) = delete;
    void spawned(pid_t pid);
};
// The caller reaped its child.
void reaped(pid_t pid);
// A short command that led the session `leader` (started at `started`) has
// ended: what it left in that session is the person's, which runs and the
// quit leave alone, for as long as the session has members.
void keepSession(pid_t leader, quint64 started);

// Kills every child this process adopted, other than what a short command
// left in its session: the application's last act at its quit.
void endAdopted();

// Reaps the exited children this process adopted as subreaper (leftovers of
// runs, programs started detached), never the children it spawned itself.
void reapAdopted();

}
