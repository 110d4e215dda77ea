#pragma once

#include <QList>
#include <QString>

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
// Programs started for the person (OwnLaunch) are never a run's.
//
// Any thread.
namespace ProcessTree {

// Makes this process the subreaper of its descendants and marks its
// environment for the programs it starts detached (OwnLaunch); once per
// process, best before any other thread runs.
void becomeSubreaper();

// The environment variable that carries a run's marker.
QString markerVariable();
// A marker no other run of this application carries.
QString newMarker();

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

// Kills every child this process adopted, other than the programs started
// for the person: the application's last act at its quit.
void endAdopted();

// Reaps the exited children this process adopted as subreaper (leftovers of
// runs, programs started detached), never the children it spawned itself.
void reapAdopted();

}
