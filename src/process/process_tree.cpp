#include "process/process_tree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ProcessTree {
namespace {

struct Entry {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;
    bool zombie = false;
    quint64 started = 0; // clock ticks after boot
};

std::optional<Entry> processEntry(const QString& name)
{
    bool number = false;
    const pid_t pid = static_cast<pid_t>(name.toInt(&number));
    if (!number)
        return std::nullopt;
    QFile stat(QStringLiteral("/proc/") + name + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which may hold spaces and parentheses:
    // state, ppid, pgrp, session, ... and the start time, 20th (22nd of the line).
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    return Entry{pid, static_cast<pid_t>(fields.at(1).toInt()), static_cast<pid_t>(fields.at(2).toInt()),
        static_cast<pid_t>(fields.at(3).toInt()), fields.at(0) == "Z", fields.at(19).toULongLong()};
}

QList<Entry> processes()
{
    QList<Entry> entries;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (const std::optional<Entry> entry = processEntry(name))
            entries.append(*entry);
    }
    return entries;
}

// Holds the process by a descriptor, so that its number cannot pass to
// another between the check of its start and the signal.
void killIfStartedAt(pid_t pid, quint64 started)
{
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (descriptor < 0)
        return;
    const std::optional<Entry> now = processEntry(QString::number(pid));
    if (now && now->started == started)
        ::syscall(SYS_pidfd_send_signal, descriptor, SIGKILL, nullptr, 0);
    ::close(descriptor);
}

bool carriesMarker(pid_t pid, const QByteArray& entry)
{
    QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!environment.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = environment.readAll();
    return all.startsWith(entry) || all.contains('\0' + entry);
}

std::mutex registryLock;
QHash<pid_t, int> registry; // children spawned by us and reaped by their runner

QSet<pid_t> spawnedChildren()
{
    const std::lock_guard lock(registryLock);
    QSet<pid_t> pids;
    for (auto it = registry.cbegin(); it != registry.cend(); ++it)
        pids.insert(it.key());
    return pids;
}

struct KeptSession {
    pid_t leader = 0;
    quint64 started = 0;
};
QList<KeptSession> keptSessions; // under registryLock

// Drops the kept sessions that have no members any more, whose number may
// pass to another. Under registryLock.
void pruneKeptSessions(const QList<Entry>& all)
{
    keptSessions.removeIf([&all](const KeptSession& kept) {
        return std::none_of(all.cbegin(), all.cend(), [&](const Entry& e) {
            return e.session == kept.leader && e.started >= kept.started
                && (e.pid != kept.leader || e.started == kept.started);
        });
    });
}

// Our live children that we did not spawn: orphans of runs (in a session of
// their run's or their own), never children of ours in our own session
// (QProcess reaps those) nor what short commands left in their sessions.
QList<Entry> adopted(const QList<Entry>& all, const QSet<pid_t>& spawned)
{
    const pid_t self = ::getpid();
    const pid_t session = ::getsid(0);
    const std::lock_guard lock(registryLock);
    pruneKeptSessions(all);
    const auto kept = [](const Entry& process) {
        return std::any_of(keptSessions.cbegin(), keptSessions.cend(),
            [&](const KeptSession& k) { return process.session == k.leader && process.started >= k.started; });
    };
    QList<Entry> found;
    for (const Entry& process : all) {
        if (process.parent == self && !process.zombie && process.session != session && !spawned.contains(process.pid)
            && !kept(process))
            found.append(process);
    }
    return found;
}
}

void becomeSubreaper()
{
    static std::once_flag once;
    std::call_once(once, [] { ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0); });
}

QString markerVariable() { return QStringLiteral("QUILLMORE_RUN"); }

QString newMarker()
{
    static std::atomic<quint64> next{0};
    static const quint64 ownStart = startTime(::getpid()).value_or(0);
    return QStringLiteral("%1.%2.%3").arg(::getpid()).arg(ownStart).arg(++next);
}

std::optional<quint64> startTime(pid_t pid)
{
    const std::optional<Entry> entry = processEntry(QString::number(pid));
    if (!entry)
        return std::nullopt;
    return entry->started;
}

bool endDeadRun(const DeadRun& run)
{
    const QList<Entry> all = processes();
    const auto leader = std::find_if(all.cbegin(), all.cend(), [&](const Entry& e) { return e.pid == run.leader; });
    const bool numberReused = leader != all.cend() && leader->started != run.started;
    const QByteArray entry = (markerVariable() + u'=' + run.marker).toUtf8() + '\0';
    QMultiHash<pid_t, const Entry*> children;
    for (const Entry& process : all)
        children.insert(process.parent, &process);
    QHash<pid_t, quint64> found;
    QList<const Entry*> pending;
    for (const Entry& process : all) {
        if (process.zombie || process.started < run.started || process.pid == ::getpid())
            continue;
        const bool inGroup = !numberReused && (process.group == run.leader || process.session == run.leader);
        if (inGroup || carriesMarker(process.pid, entry))
            pending.append(&process);
    }
    while (!pending.isEmpty()) {
        const Entry* process = pending.takeLast();
        if (found.contains(process->pid))
            continue;
        found.insert(process->pid, process->started);
        for (const Entry* child : children.values(process->pid)) {
            if (!child->zombie)
                pending.append(child);
        }
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        killIfStartedAt(it.key(), it.value());
    return !found.isEmpty();
}

QList<pid_t> members(pid_t root, const QString& marker)
{
    const QList<Entry> all = processes();
    QMultiHash<pid_t, pid_t> children;
    for (const Entry& entry : all)
        children.insert(entry.parent, entry.pid);
    QSet<pid_t> descendants;
    QList<pid_t> pending{root};
    while (!pending.isEmpty()) {
        for (const pid_t child : children.values(pending.takeLast())) {
            if (!descendants.contains(child)) {
                descendants.insert(child);
                pending.append(child);
            }
        }
    }
    const QByteArray entry = (markerVariable() + u'=' + marker).toUtf8() + '\0';
    const pid_t self = ::getpid();
    QList<pid_t> found;
    for (const Entry& process : all) {
        if (process.zombie || process.pid == root || process.pid == self)
            continue;
        if (process.group == root || descendants.contains(process.pid) || carriesMarker(process.pid, entry))
            found.append(process.pid);
    }
    // An orphan that left the run's group and dropped its environment keeps
    // no link to the run. It is the run's when the run is the last of ours
    // started before it; one a later run may own waits for that run's end.
    const auto rootEntry = std::find_if(all.cbegin(), all.cend(), [root](const Entry& e) { return e.pid == root; });
    if (rootEntry == all.cend())
        return found;
    const QSet<pid_t> spawned = spawnedChildren();
    const QByteArray anyRun = markerVariable().toUtf8() + '=';
    QList<quint64> laterRuns;
    for (const Entry& process : all) {
        if (process.pid != root && spawned.contains(process.pid) && process.started >= rootEntry->started
            && carriesMarker(process.pid, anyRun))
            laterRuns.append(process.started);
    }
    for (const Entry& orphan : adopted(all, spawned)) {
        if (orphan.started < rootEntry->started || found.contains(orphan.pid))
            continue;
        if (std::none_of(laterRuns.cbegin(), laterRuns.cend(), [&](quint64 run) { return run <= orphan.started; }))
            found.append(orphan.pid);
    }
    return found;
}

void signalAll(const QList<pid_t>& pids, int signal)
{
    for (const pid_t pid : pids)
        ::kill(pid, signal);
    if (signal != SIGKILL || pids.isEmpty())
        return;
    // Killed orphans we adopted are reaped as soon as they are gone; one that
    // takes longer (stuck in the kernel) is left to a later reapAdopted.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    for (const pid_t pid : pids) {
        const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (descriptor < 0)
            continue;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd watched{descriptor, POLLIN, 0};
        ::poll(&watched, 1, std::max<int>(0, static_cast<int>(left.count())));
        ::close(descriptor);
    }
    reapAdopted();
}

SpawnGuard::SpawnGuard() { registryLock.lock(); }

SpawnGuard::~SpawnGuard() { registryLock.unlock(); }

void SpawnGuard::spawned(pid_t pid) { ++registry[pid]; }

void reaped(pid_t pid)
{
    const std::lock_guard lock(registryLock);
    if (--registry[pid] <= 0)
        registry.remove(pid);
}

void keepSession(pid_t leader, quint64 started)
{
    const std::lock_guard lock(registryLock);
    keptSessions.append({leader, started});
}

void endAdopted()
{
    QList<pid_t> pids;
    for (const Entry& orphan : adopted(processes(), spawnedChildren()))
        pids.append(orphan.pid);
    signalAll(pids, SIGKILL);
}

void reapAdopted()
{
    const std::lock_guard lock(registryLock);
    const pid_t self = ::getpid();
    const pid_t session = ::getsid(0);
    // Children we forked in our own session belong to whoever started them
    // (QProcess reaps its own); an adopted orphan comes from another session.
    for (const Entry& process : processes()) {
        if (process.zombie && process.parent == self && process.session != session && !registry.contains(process.pid))
            ::waitpid(process.pid, nullptr, WNOHANG);
    }
}

}
