#include "desktop/command_install.h"

#include "platform/bundle_info.h"
#include "process/shell.h"
#include "process/shell_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Texts and argument lists are made outside the coroutines: GCC 12 fails
// on some string literals inside them.
QString couldNotInstall() { return QStringLiteral("Couldn't install it."); }

QString noHelper() { return QStringLiteral("This copy of Quillmore has no command inside it."); }

// The administrator's one step, run by the system's sh with the paths as
// its arguments: $1 "link" or "remove", $2 the folder's parent as resolved
// before the password was asked for, $3 the folder's name, $4 the folder's
// full path, $5 the command's name, $6 what the link points at. It works from
// inside the folder it reached without following a link and found at the
// very path that was checked, so a folder swapped for a link at the prompt
// stops it instead of sending it elsewhere; the link is never replaced.
const char* const inFolderScript = R"sh(PATH=/usr/bin:/bin:/usr/sbin:/sbin
verb=$1 parent=$2 name=$3 folder=$4 command=$5 helper=$6
changed() { echo "$folder changed while the password was asked for, so nothing was done." >&2; exit 1; }
cd -P -- "$parent" && [ "$(pwd -P)" = "$parent" ] || changed
if [ "$verb" = link ] && [ ! -e "$name" ] && [ ! -L "$name" ]; then mkdir -- "$name" || exit 1; fi
[ ! -L "$name" ] && cd -P -- "$name" && [ "$(pwd -P)" = "$folder" ] || changed
if [ "$verb" = link ]; then
    [ -O . ] || { echo "$folder isn't the administrator's own folder." >&2; exit 1; }
    exec ln -sn -- "$helper" "$command"
fi
[ -L "$command" ] || changed
exec rm -f -- "$command"
)sh";

// `verb` run on `name` in `folder`; none when the folder's parent isn't
// there to be resolved.
std::optional<QStringList> privilegedInFolder(
    const QString& verb, const QString& folder, const QString& name, const QString& helper)
{
    const QFileInfo info(QDir::cleanPath(folder));
    const QString parent = QFileInfo(info.path()).canonicalFilePath();
    if (parent.isEmpty() || info.fileName().isEmpty())
        return std::nullopt;
    const QString resolved = (parent == QLatin1String("/") ? QString() : parent) + u'/' + info.fileName();
    return QStringList{QStringLiteral("sh"), QStringLiteral("-c"), QString::fromLatin1(inFolderScript),
        QStringLiteral("sh"), verb, parent, info.fileName(), resolved, name, helper};
}

std::optional<QStringList> privilegedLink(const QString& folder, const QString& name, const QString& helper)
{
    return privilegedInFolder(QStringLiteral("link"), folder, name, helper);
}

std::optional<QStringList> privilegedRemove(const QString& folder, const QString& name)
{
    return privilegedInFolder(QStringLiteral("remove"), folder, name, QString());
}

// What a link holds, as stored; none for anything that is not a link.
std::optional<QString> linkDestination(const QString& path)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    if (n < 0 || n >= ssize_t(sizeof buffer))
        return std::nullopt;
    return QFile::decodeName(QByteArray(buffer, n));
}

// Something is at `path`, a dangling link included.
bool occupied(const QString& path)
{
    struct stat status { };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// What the administrator's run came to: none, "Cancelled." when the password
// prompt was dismissed, else its last line of errors or the plain failure.
std::optional<QString> privilegedOutcome(const Shell::Result& result)
{
    if (result.status == 0)
        return std::nullopt;
    if (result.status == 126)
        return QStringLiteral("Cancelled.");
    const QStringList lines = result.err.trimmed().split(u'\n', Qt::SkipEmptyParts);
    if (result.status < 0 || result.timedOut || lines.isEmpty())
        return couldNotInstall();
    return lines.last().trimmed();
}

// The administrator's programs come from the system's own folders only: the
// PATH may lead first through folders the person (or anything they ran) can
// write, and what runs there would run as root.
std::optional<QString> programPath(const QString& program)
{
    if (program.startsWith(u'/'))
        return ShellEnv::isExecutableFile(program) ? std::optional<QString>(program) : std::nullopt;
    for (const char* folder : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
        const QString candidate = QLatin1String(folder) + u'/' + program;
        if (ShellEnv::isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

bool isLink(const QString& path)
{
    struct stat status { };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Root would follow a folder that is a link wherever it leads.
QString folderIsALink(const QString& folder)
{
    return folder + QStringLiteral(" is a link to ") + linkDestination(folder).value_or(QString())
        + QStringLiteral(". Remove it first.");
}

// What is in the link's place, named, when it is not ours.
QString occupiedBy(const QString& link)
{
    if (const std::optional<QString> destination = linkDestination(link))
        return link + QStringLiteral(" already points at ") + *destination + QStringLiteral(". Remove it first.");
    return link + QStringLiteral(" already is something else. Remove it first.");
}

// Makes the link as the person; the system's reason when it can't.
std::optional<QString> linkAsPerson(const QString& helper, const QString& link)
{
    const QByteArray linkName = QFile::encodeName(link);
    ::unlink(linkName.constData());
    if (::symlink(QFile::encodeName(helper).constData(), linkName.constData()) != 0)
        return QStringLiteral("Couldn't make ") + link + QStringLiteral(": ")
            + QString::fromLocal8Bit(std::strerror(errno));
    return std::nullopt;
}

Shell::Environment processEnvironment()
{
    Shell::Environment environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString& name : system.keys())
        environment.insert(name, system.value(name));
    return environment;
}

QCoro::Task<QString> shellSearchPath()
{
    const std::optional<QString> path = co_await ShellEnv::shared().loginPath();
    co_return path.value_or(qEnvironmentVariable("PATH"));
}

}

CommandInstall::CommandInstall(Options options)
    : m_options(std::move(options))
{
}

CommandInstall& CommandInstall::system()
{
    const QString home = QDir::homePath();
    static CommandInstall install(Options{
        .helperPath = QCoreApplication::applicationFilePath(),
        .commandName = commandName(QLatin1String(bundle::identifier)),
        .candidates = {home + QStringLiteral("/.local/bin"), home + QStringLiteral("/bin"),
            QStringLiteral("/usr/local/bin")},
        .fallbackFolder = QStringLiteral("/usr/local/bin"),
        .searchPath = shellSearchPath,
        .privilegedProgram = QStringLiteral("/usr/bin/pkexec"),
    });
    return install;
}

QString CommandInstall::commandName(const QString& identifier)
{
    return identifier.endsWith(QLatin1String(".dev")) ? QStringLiteral("quillmore-dev") : QStringLiteral("quillmore");
}

std::optional<QString> CommandInstall::installedPath() const
{
    QStringList folders = m_options.candidates;
    if (!folders.contains(m_options.fallbackFolder))
        folders.append(m_options.fallbackFolder);
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(m_options.commandName);
        if (isOurLink(path))
            return path;
    }
    return std::nullopt;
}

bool CommandInstall::isOurLink(const QString& path) const
{
    const std::optional<QString> destination = linkDestination(path);
    if (!destination)
        return false;
    const QString target = QDir(QFileInfo(path).path()).absoluteFilePath(*destination);
    const QString resolved = QFileInfo(target).canonicalFilePath();
    return !resolved.isEmpty() && resolved == QFileInfo(m_options.helperPath).canonicalFilePath();
}

QCoro::Task<std::optional<QString>> CommandInstall::writableFolderOnPath() const
{
    const QString path = co_await m_options.searchPath();
    const QStringList pieces = path.split(u':', Qt::SkipEmptyParts);
    for (const QString& folder : m_options.candidates) {
        if (!pieces.contains(folder))
            continue;
        const QFileInfo info(folder);
        if (info.isDir() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
            co_return folder;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> CommandInstall::install() const
{
    if (!ShellEnv::isExecutableFile(m_options.helperPath))
        co_return noHelper();
    const std::optional<QString> writable = co_await writableFolderOnPath();
    const QString folder = writable.value_or(m_options.fallbackFolder);
    const QString link = QDir(folder).filePath(m_options.commandName);
    if (occupied(link) && !isOurLink(link))
        co_return occupiedBy(link);
    if (writable)
        co_return linkAsPerson(m_options.helperPath, link);
    if (const std::optional<QString> refused = administratorPlaceRefused(folder, link))
        co_return refused;
    // Already ours: nothing for the administrator to do.
    if (isOurLink(link))
        co_return std::nullopt;
    const std::optional<QStringList> makeLink = privilegedLink(folder, m_options.commandName, m_options.helperPath);
    if (!makeLink)
        co_return couldNotInstall();
    const std::optional<QString> failed = co_await runPrivileged(*makeLink);
    if (failed) {
        if (occupied(link) && !isOurLink(link) && !isLink(folder))
            co_return occupiedBy(link);
        co_return failed;
    }
    // The run said yes; the link, in the folder itself, says whether it happened.
    if (isLink(folder) || !isOurLink(link))
        co_return couldNotInstall();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> CommandInstall::uninstall() const
{
    const std::optional<QString> path = installedPath();
    if (!path)
        co_return std::nullopt;
    if (::unlink(QFile::encodeName(*path).constData()) == 0)
        co_return std::nullopt;
    const QString folder = QFileInfo(*path).path();
    const std::optional<QStringList> remove = privilegedRemove(folder, m_options.commandName);
    if (!remove)
        co_return couldNotInstall();
    const std::optional<QString> failed = co_await runPrivileged(*remove);
    if (failed)
        co_return failed;
    if (isLink(folder) || occupied(*path))
        co_return couldNotInstall();
    co_return std::nullopt;
}

std::optional<QString> CommandInstall::administratorPlaceRefused(const QString& folder, const QString& link) const
{
    if (isLink(folder))
        return folderIsALink(folder);
    if (occupied(link) && !isOurLink(link))
        return occupiedBy(link);
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> CommandInstall::runPrivileged(QStringList arguments) const
{
    const std::optional<QString> privileged = programPath(m_options.privilegedProgram);
    const std::optional<QString> program = programPath(arguments.first());
    if (!privileged || !program)
        co_return couldNotInstall();
    arguments.first() = *program;
    const Shell::Environment environment = processEnvironment();
    const Shell::Result result =
        co_await Shell::runInBackground(*privileged, arguments, environment, std::nullopt, 600);
    co_return privilegedOutcome(result);
}
