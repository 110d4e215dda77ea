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
// replaced by an unrelated process, and it reaps those it adopted.
//
// Any thread.
namespace ProcessTree {

// Makes this process the subreaper of its descendants; once per process.
void becomeSubreaper();

// The environment variable that carries a run's marker.
QString markerVariable();
// A marker no other run of this application carries.
QString newMarker();

// Live processes (not zombies) other than `root` that belong to the run:
// members of root's process group, its descendants, and every process whose
// environment carries the marker.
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

// Reaps the exited children this process adopted as subreaper (leftovers of
// runs, programs started detached), never the children it spawned itself.
void reapAdopted();

}
