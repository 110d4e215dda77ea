#include "agents/clone_finder.h"

#include "process/shell.h"
#include "github/gh_auth.h"
#include "github/github_error.h"
#include "platform/app_folders.h"
#include "platform/defaults.h"
#include "process/git_command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// ssh reads its configuration only; it connects to nothing.
constexpr double sshTimeoutSeconds = 10;

QString rememberedKey(const QString& fullName) { return QStringLiteral("checkout.") + fullName; }

// Where a remote address points: its host and the path on that host, and
// whether git reaches it over ssh (so the host may be an alias of the
// user's ssh configuration).
struct RemoteAddress {
    QString host;
    QString path;
    bool overSsh = false;
};

// The host and path of an https, http, git, ssh or scp-like address; none
// for other schemes, local paths and addresses that do not parse.
std::optional<RemoteAddress> parseRemote(const QString& remoteUrl)
{
    const QString url = remoteUrl.trimmed();
    if (url.contains(QLatin1String("://"))) {
        const QUrl parsed(url, QUrl::StrictMode);
        const QString scheme = parsed.scheme().toLower();
        static const QStringList hostSchemes{
            QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("git"), QStringLiteral("ssh")};
        if (!parsed.isValid() || !hostSchemes.contains(scheme))
            return std::nullopt;
        return RemoteAddress{parsed.host(), parsed.path(), scheme == QLatin1String("ssh")};
    }
    // scp-like: [user@]host:path, the colon before any slash.
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    const qsizetype slash = url.indexOf(QLatin1Char('/'));
    if (colon <= 0 || (slash >= 0 && slash < colon))
        return std::nullopt;
    const QString userAndHost = url.left(colon);
    return RemoteAddress{userAndHost.mid(userAndHost.lastIndexOf(QLatin1Char('@')) + 1), url.mid(colon + 1), true};
}

// Whether a path on the host ends in the owner and name of the full name,
// compared without case, ".git" and a trailing "/" optional.
bool pathNamesRepo(const QString& path, const QString& fullName)
{
    QString trimmed = path.toLower();
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    if (trimmed.endsWith(QLatin1String(".git")))
        trimmed.chop(4);
    const QStringList segments = trimmed.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList wanted = fullName.toLower().split(QLatin1Char('/'));
    return wanted.size() == 2 && !wanted[0].isEmpty() && !wanted[1].isEmpty() && segments.size() >= 2
        && segments.mid(segments.size() - 2) == wanted;
}

bool sameHost(const QString& a, const QString& b) { return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0; }

// A name that ssh can only read as a host: ssh would take a leading "-" as
// an option, and an alias of the user's configuration never needs more.
bool isPlainHostName(const QString& host)
{
    if (host.isEmpty() || host.startsWith(QLatin1Char('-')))
        return false;
    return std::all_of(host.cbegin(), host.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
            || c == u'-' || c == u'_';
    });
}

// The host an ssh alias stands for, as ssh itself resolves it from the
// user's configuration ("hostname …" in `ssh -G`); none when ssh cannot say.
QCoro::Task<std::optional<QString>> sshHostName(QString alias)
{
    if (!isPlainHostName(alias))
        co_return std::nullopt;
    const QStringList resolve{QStringLiteral("ssh"), QStringLiteral("-G"), QStringLiteral("--"), alias};
    const Shell::Result result = co_await Shell::exec(resolve, std::nullopt, sshTimeoutSeconds);
    if (result.status != 0)
        co_return std::nullopt;
    for (const QStringView line : QStringView(result.out).split(u'\n')) {
        if (line.startsWith(u"hostname "))
            co_return line.sliced(9).trimmed().toString();
    }
    co_return std::nullopt;
}

// Whether the address names the repository under one of its names on the
// host, directly or through an ssh alias. Only an address that already names
// the repository is worth a run of ssh.
QCoro::Task<bool> addressMatches(QString address, QStringList names, QString host)
{
    const std::optional<RemoteAddress> remote = parseRemote(address);
    if (!remote || std::none_of(names.cbegin(), names.cend(), [&](const QString& name) {
            return pathNamesRepo(remote->path, name);
        }))
        co_return false;
    if (sameHost(remote->host, host))
        co_return true;
    if (!remote->overSsh)
        co_return false;
    const std::optional<QString> resolved = co_await sshHostName(remote->host);
    co_return resolved&& sameHost(*resolved, host);
}

// The folder's origin address, as configured or as git rewrites it
// (`url.<base>.insteadOf`); none when the folder is no repository or git
// fails.
QCoro::Task<std::optional<QString>> originAddress(QString folder, bool rewritten)
{
    // Built before the co_await: GCC 12 cannot keep an initializer list's
    // array alive across a suspension.
    const QStringList read = rewritten
        ? QStringList{QStringLiteral("ls-remote"), QStringLiteral("--get-url"), QStringLiteral("origin")}
        : QStringList{QStringLiteral("config"), QStringLiteral("--get"), QStringLiteral("remote.origin.url")};
    const Shell::Result result = co_await gitIn(folder, read);
    if (result.status != 0)
        co_return std::nullopt;
    co_return result.out.trimmed();
}

QStringList namesOf(const QString& fullName)
{
    QStringList names{fullName.toLower()};
    if (const auto former = Defaults::shared().string(QStringLiteral("checkoutWas.") + fullName))
        names.append(former->toLower());
    return names;
}

bool hasGitEntry(const QString& folder) { return QFileInfo::exists(folder + QStringLiteral("/.git")); }

QStringList searchRoots()
{
    const QString home = QDir::homePath();
    QStringList roots;
    for (const char* name :
        {"Desktop", "Developer", "Projects", "projects", "code", "Code", "src", "dev", "GitHub", "Documents/GitHub"})
        roots.append(home + QLatin1Char('/') + QLatin1String(name));
    roots.append(home);
    return roots;
}

// Folders named like the repository under each root first, then every entry
// one level below each root, each path once. Reads the file system only.
QStringList candidates(QStringList roots, QString name)
{
    QStringList paths;
    for (const QString& root : roots)
        paths.append(root + QLatin1Char('/') + name);
    QSet<QString> seen(paths.cbegin(), paths.cend());
    for (const QString& root : roots) {
        const QStringList entries =
            QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString& entry : entries) {
            const QString path = root + QLatin1Char('/') + entry;
            if (!seen.contains(path)) {
                seen.insert(path);
                paths.append(path);
            }
        }
    }
    return paths;
}

QString withHomeAsTilde(QString path) { return path.replace(QDir::homePath(), QStringLiteral("~")); }

}

QString managedClonePath(const QString& fullName)
{
    return AppFolders::applicationSupportPath() + QStringLiteral("/checkouts/") + fullName;
}

QString missionWorktreePath(const QString& fullName, const QString& branch)
{
    QString folder = branch;
    folder.replace(QLatin1Char('/'), QLatin1Char('-'));
    return AppFolders::applicationSupportPath() + QStringLiteral("/missions/") + fullName + QLatin1Char('/') + folder;
}

bool remoteNamesRepo(const QString& remoteUrl, const QString& fullName, const QString& host)
{
    const std::optional<RemoteAddress> remote = parseRemote(remoteUrl);
    return remote && sameHost(remote->host, host) && pathNamesRepo(remote->path, fullName);
}

QCoro::Task<bool> originMatches(QString folder, GHRepo repo)
{
    const QString host = GhOptions::defaultGhHost();
    const QStringList names = namesOf(repo.fullName);
    // A rewrite to a mirror does not change which repository a clone is of, so
    // the address as configured counts too.
    const std::optional<QString> configured = co_await originAddress(folder, false);
    if (!configured)
        co_return false;
    const bool configuredMatches = co_await addressMatches(*configured, names, host);
    if (configuredMatches)
        co_return true;
    const std::optional<QString> rewritten = co_await originAddress(folder, true);
    if (!rewritten || *rewritten == *configured)
        co_return false;
    co_return co_await addressMatches(*rewritten, names, host);
}

QCoro::Task<std::optional<QString>> findClone(GHRepo repo, bool ignoreManagedClone, CloneLineSink log)
{
    const QString key = rememberedKey(repo.fullName);
    if (const auto remembered = Defaults::shared().string(key)) {
        const bool skip = ignoreManagedClone && *remembered == managedClonePath(repo.fullName);
        if (!skip) {
            const bool matches = co_await originMatches(*remembered, repo);
            if (matches)
                co_return *remembered;
        }
    }
    const QStringList paths = co_await QtConcurrent::run(candidates, searchRoots(), repo.name);
    for (const QString& path : paths) {
        if (!hasGitEntry(path))
            continue;
        const bool matches = co_await originMatches(path, repo);
        if (!matches)
            continue;
        Defaults::shared().set(key, path);
        if (log)
            log(QStringLiteral("using your clone at ") + withHomeAsTilde(path));
        co_return path;
    }
    co_return std::nullopt;
}

QCoro::Task<QString> cloneRepo(GHRepo repo, CloneLineSink log)
{
    const QString path = managedClonePath(repo.fullName);
    if (hasGitEntry(path))
        co_return path;
    createFolder(QFileInfo(path).absolutePath());
    if (log)
        log(QStringLiteral("cloning ") + repo.fullName);
    const QStringList clone{QStringLiteral("gh"), QStringLiteral("repo"), QStringLiteral("clone"), repo.fullName, path};
    const Shell::Result result = co_await Shell::exec(clone);
    if (result.status != 0)
        throw GitHubError::message(
            QStringLiteral("Couldn't clone ") + repo.fullName + QStringLiteral(": ") + result.err.trimmed());
    Defaults::shared().set(rememberedKey(repo.fullName), path);
    co_return path;
}

void createFolder(const QString& path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        throw std::system_error(error, "Couldn't create the folder " + path.toStdString());
}
