#pragma once

#include "process/shell.h"

#include <QFuture>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

// The one environment every child process gets: the application's own, with
// PATH replaced by the login shell's PATH followed by well-known program folders
// (duplicates dropped, first occurrence wins). The login shell is probed once;
// callers that arrive while the probe runs share it, and the result is kept for
// the rest of the run (a change in the user's shell files counts from the next
// start). Nothing here fails: a probe that fails or passes its limit leaves PATH
// made of the fallback folders alone.
//
// With a memory file, the PATH the last probe of the same shell found is used at
// once, so that a start never waits for a slow shell; the probe still runs, and
// its PATH replaces the remembered one for the callers after it and for the next
// run.
//
// Await its coroutines from the GUI thread or another thread with a running event
// loop; the cache is guarded by a lock.
class ShellEnv {
public:
    struct Options {
        // The login shell to probe; empty means loginShell() at probe time.
        QString shell;
        double probeTimeoutSeconds = 8;
        QStringList fallbackFolders = ShellEnv::defaultFallbackFolders();
        // Where the last probe's shell and PATH are kept; empty keeps nothing.
        QString memoryFile;
    };

    // The instance every process run uses, with the default options.
    static ShellEnv& shared();

    ShellEnv();
    explicit ShellEnv(Options options);
    ShellEnv(const ShellEnv&) = delete;
    ShellEnv& operator=(const ShellEnv&) = delete;

    QCoro::Task<Shell::Environment> environment();

    // The first executable file called name in the folders of the environment's
    // PATH, or none.
    QCoro::Task<std::optional<QString>> which(QString name);

    // The PATH the user's interactive login shell sets up: the text between the
    // markers the probe prints, whatever the shell's exit status; none when the
    // markers do not come (no shell, time limit passed). Runs the shell each time
    // it is called; environment() runs the same probe once per run.
    QCoro::Task<std::optional<QString>> loginPath();

    // Keeps the probe's PATH in `file` from now on (see above).
    void rememberIn(const QString& file);

    // Drops the cached environment, so the next caller probes again. Tests only.
    void forgetForTesting();

    // $SHELL, else the account's shell, else /bin/sh.
    static QString loginShell();
    static QStringList defaultFallbackFolders();
    // The login PATH's folders then the fallback folders, without empty pieces
    // and repeats, joined with ":".
    static QString combinedPath(const std::optional<QString>& loginPath, const QStringList& fallbackFolders);
    // The text between the first probe markers in the shell's output.
    static std::optional<QString> pathFromProbeOutput(const QString& output);
    // What the platform calls an executable file for the current user.
    static bool isExecutableFile(const QString& path);
    static std::optional<QString> findExecutable(const QString& name, const QString& path);

    // What one probe gives: the environment, and whether the shell told its PATH.
    struct Probed {
        Shell::Environment environment;
        bool found = false;
    };

private:
    Options m_options;
    QMutex m_mutex;
    std::optional<QFuture<Shell::Environment>> m_computation;
    // The probe running behind a remembered PATH; it takes over once finished.
    std::optional<QFuture<Probed>> m_probe;
};
