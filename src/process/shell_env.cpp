/*
 * Builds the environment for child processes: this process's variables, with PATH replaced by the
 * login shell's PATH followed by fallback folders. The login shell is asked once, in a probe on
 * Shell's thread pool. If a PATH was remembered in a file, environment() answers with that at once
 * and moves to the probe's answer in a later call; otherwise callers wait for the probe. which
 * searches the resulting PATH, and a mutex guards the shared futures.
 */
#include "process/shell_env.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

struct Account {
    QString name;
    QString shell;
};

Account currentAccount()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when the system states no limit, hence the fixed size.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is no error: the call returns 0 and leaves found null, so both are
    // checked.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    // The fields point into buffer, so they are copied before it goes.
    return {QString::fromLocal8Bit(found->pw_name), QString::fromLocal8Bit(found->pw_shell)};
}

Shell::Environment processEnvironment()
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    Shell::Environment environment;
    for (const QString& name : system.keys())
        environment.insert(name, system.value(name));
    return environment;
}

// printf turns each \n into a line break; the markers let the PATH be found amid
// whatever greeting the shell's start-up files print.
const QString probeCommand = QStringLiteral(R"(printf '\n__QUILLMORE_PATH__%s__END__\n' "$PATH")");

// Interactive and login together, so that PATH changes in either kind of start-up file are seen.
QStringList probeArguments() { return {QStringLiteral("-ilc"), probeCommand}; }

QString probedShell(const ShellEnv::Options& options)
{
    return options.shell.isEmpty() ? ShellEnv::loginShell() : options.shell;
}

// The process's own PATH is replaced, not merged: without a login PATH only the fallback folders
// remain.
Shell::Environment environmentWith(const std::optional<QString>& loginPath, const ShellEnv::Options& options)
{
    Shell::Environment environment = processEnvironment();
    environment.insert(QStringLiteral("PATH"), ShellEnv::combinedPath(loginPath, options.fallbackFolders));
    return environment;
}

// The memory file: the shell's path on the first line, its PATH on the second.
// A PATH found for another shell doesn't count.
std::optional<QString> rememberedPath(const ShellEnv::Options& options)
{
    if (options.memoryFile.isEmpty())
        return std::nullopt;
    QFile file(options.memoryFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.read(64 * 1024).split('\n');
    // A complete file splits into three parts, the last one empty; fewer than two means there is
    // no PATH line.
    if (lines.size() < 2 || QFile::decodeName(lines[0]) != probedShell(options))
        return std::nullopt;
    return QFile::decodeName(lines[1]);
}

// Failures are ignored: without the file, the next start merely has to wait for its probe.
void remember(const ShellEnv::Options& options, const QString& loginPath)
{
    if (options.memoryFile.isEmpty())
        return;
    QSaveFile file(options.memoryFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QFile::encodeName(probedShell(options)) + '\n' + QFile::encodeName(loginPath) + '\n');
    file.commit();
}

// Blocks a pool thread while the shell runs. The shell's status and a timeout are not looked at:
// only the markers in the output decide, since start-up files may fail and the PATH still be
// printed. `found` tells environment() whether this result may replace a remembered one.
ShellEnv::Probed probeEnvironment(const ShellEnv::Options& options)
{
    const Shell::Result probe = Shell::runBlocking(
        probedShell(options), probeArguments(), processEnvironment(), std::nullopt, options.probeTimeoutSeconds);
    const std::optional<QString> loginPath = ShellEnv::pathFromProbeOutput(probe.out);
    if (loginPath)
        remember(options, *loginPath);
    return {environmentWith(loginPath, options), loginPath.has_value()};
}

}

ShellEnv& ShellEnv::shared()
{
    static ShellEnv instance;
    return instance;
}

ShellEnv::ShellEnv()
    : ShellEnv(Options{})
{
}

ShellEnv::ShellEnv(Options options)
    : m_options(std::move(options))
{
}

QCoro::Task<Shell::Environment> ShellEnv::environment()
{
    QFuture<Shell::Environment> computation;
    {
        // Held for this block only, never across the co_await, where it would block other callers
        // while this one is suspended.
        QMutexLocker lock(&m_mutex);
        // A probe that failed says less than the PATH remembered from the last run.
        if (m_probe && m_probe->isFinished()) {
            // Callers already answered keep the remembered PATH; this call and later ones get the
            // fresh one. After a failed probe the remembered one stays, and as m_computation is
            // set, no new probe starts.
            if (m_probe->result().found)
                m_computation = QtFuture::makeReadyFuture(m_probe->result().environment);
            m_probe.reset();
        }
        if (!m_computation) {
            // The probe gets its own copy of the options, so it needs no lock while it runs.
            QFuture<Probed> probe = QtConcurrent::run(&Shell::threadPool(), probeEnvironment, m_options);
            if (const std::optional<QString> remembered = rememberedPath(m_options)) {
                m_computation = QtFuture::makeReadyFuture(environmentWith(remembered, m_options));
                m_probe = probe;
            } else {
                // With nothing remembered, callers share this one future. If the probe fails, its
                // environment with only the fallback folders is kept for later calls too.
                m_computation = probe.then([](const Probed& probed) { return probed.environment; });
            }
        }
        computation = *m_computation;
    }
    co_return co_await computation;
}

QCoro::Task<std::optional<QString>> ShellEnv::which(QString name)
{
    const Shell::Environment environment = co_await this->environment();
    co_return findExecutable(name, environment.value(QStringLiteral("PATH")));
}

// Asks the shell anew on each call; it neither reads nor updates the shared result or the memory
// file.
QCoro::Task<std::optional<QString>> ShellEnv::loginPath()
{
    // Named values only: GCC 12 may destroy temporaries inside a co_await twice.
    const QString shell = probedShell(m_options);
    const QStringList arguments = probeArguments();
    const Shell::Environment environment = processEnvironment();
    const Shell::Result probe =
        co_await Shell::runInBackground(shell, arguments, environment, std::nullopt, m_options.probeTimeoutSeconds);
    co_return pathFromProbeOutput(probe.out);
}

// Has to come before the first environment(), which reads the file and hands the options to the
// probe.
void ShellEnv::rememberIn(const QString& file)
{
    QMutexLocker lock(&m_mutex);
    m_options.memoryFile = file;
}

// A probe already running is not stopped and may still write the memory file.
void ShellEnv::forgetForTesting()
{
    QMutexLocker lock(&m_mutex);
    m_computation.reset();
    m_probe.reset();
}

// SHELL wins over the account's entry, and /bin/sh serves when neither names a shell.
QString ShellEnv::loginShell()
{
    const QString variable = qEnvironmentVariable("SHELL");
    if (!variable.isEmpty())
        return variable;
    const QString account = currentAccount().shell;
    return account.isEmpty() ? QStringLiteral("/bin/sh") : account;
}

QStringList ShellEnv::defaultFallbackFolders()
{
    const QString home = QDir::homePath();
    QString user = currentAccount().name;
    if (user.isEmpty())
        user = qEnvironmentVariable("USER");
    return {
        QStringLiteral("/opt/homebrew/bin"),
        QStringLiteral("/opt/homebrew/sbin"),
        QStringLiteral("/usr/local/bin"),
        QStringLiteral("/opt/local/bin"),
        home + QStringLiteral("/.local/bin"),
        home + QStringLiteral("/.nix-profile/bin"),
        QStringLiteral("/run/current-system/sw/bin"),
        QStringLiteral("/etc/profiles/per-user/") + user + QStringLiteral("/bin"),
        QStringLiteral("/usr/bin"),
        QStringLiteral("/bin"),
        QStringLiteral("/usr/sbin"),
        QStringLiteral("/sbin"),
    };
}

// The first mention of a folder keeps its place, so the login shell's order wins: "/a:/b::/a" with
// the fallbacks /b and /c gives "/a:/b:/c". Empty parts are dropped, as in a PATH they would mean
// the current folder.
QString ShellEnv::combinedPath(const std::optional<QString>& loginPath, const QStringList& fallbackFolders)
{
    QStringList kept;
    const QStringList login = loginPath.value_or(QString()).split(u':', Qt::SkipEmptyParts);
    for (const QString& folder : login + fallbackFolders) {
        if (!folder.isEmpty() && !kept.contains(folder))
            kept.append(folder);
    }
    return kept.join(u':');
}

std::optional<QString> ShellEnv::pathFromProbeOutput(const QString& output)
{
    // The shortest match stops at the first end marker. The dot doesn't match a line break, so
    // both markers must be on one line. An empty PATH between them still counts as found.
    static const QRegularExpression markers(QStringLiteral("__QUILLMORE_PATH__(.*?)__END__"));
    const QRegularExpressionMatch match = markers.match(output);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

bool ShellEnv::isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    // Folders usually carry the execute permission as well, so isFile has to rule them out.
    return info.isFile() && info.isExecutable();
}

// The first folder holding a match wins, as in a shell. An empty name finds nothing, since the
// candidate is then the folder itself.
std::optional<QString> ShellEnv::findExecutable(const QString& name, const QString& path)
{
    for (const QString& folder : path.split(u':', Qt::SkipEmptyParts)) {
        const QString candidate = folder + u'/' + name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}
