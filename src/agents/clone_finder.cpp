#include "agents/clone_finder.h"

#include "agents/shell.h"
#include "github/github_error.h"
#include "platform/app_folders.h"
#include "platform/defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <filesystem>
#include <system_error>

namespace {

const QString gitHubHost = QStringLiteral("github.com");

QString rememberedKey(const QString& fullName)
{
    return QStringLiteral("checkout.") + fullName;
}

// The path part of a remote address on GitHub's host, or none when the
// address is on another host or in another form.
std::optional<QString> gitHubPath(const QString& remoteUrl)
{
    const QString url = remoteUrl.trimmed();
    if (url.contains(QLatin1String("://"))) {
        const QUrl parsed(url, QUrl::StrictMode);
        const QString scheme = parsed.scheme().toLower();
        if (!parsed.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("ssh")))
            return std::nullopt;
        if (parsed.host().compare(gitHubHost, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        return parsed.path();
    }
    // scp-like: [user@]host:path, the colon before any slash.
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    const qsizetype slash = url.indexOf(QLatin1Char('/'));
    if (colon <= 0 || (slash >= 0 && slash < colon))
        return std::nullopt;
    const QString userAndHost = url.left(colon);
    const QString host = userAndHost.mid(userAndHost.lastIndexOf(QLatin1Char('@')) + 1);
    if (host.compare(gitHubHost, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return url.mid(colon + 1);
}

QStringList namesOf(const QString& fullName)
{
    QStringList names{fullName.toLower()};
    if (const auto former = Defaults::shared().string(QStringLiteral("checkoutWas.") + fullName))
        names.append(former->toLower());
    return names;
}

bool hasGitEntry(const QString& folder)
{
    return QFileInfo::exists(folder + QStringLiteral("/.git"));
}

QStringList searchRoots()
{
    const QString home = QDir::homePath();
    QStringList roots;
    for (const char* name : {"Desktop", "Developer", "Projects", "projects", "code", "Code", "src", "dev", "GitHub",
                             "Documents/GitHub"})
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
        const QStringList entries = QDir(root).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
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

QString withHomeAsTilde(QString path)
{
    return path.replace(QDir::homePath(), QStringLiteral("~"));
}

}

QString appSupportFolder()
{
    return AppFolders::applicationSupportPath();
}

QString managedClonePath(const QString& fullName)
{
    return appSupportFolder() + QStringLiteral("/checkouts/") + fullName;
}

QString missionWorktreePath(const QString& fullName, const QString& branch)
{
    QString folder = branch;
    folder.replace(QLatin1Char('/'), QLatin1Char('-'));
    return appSupportFolder() + QStringLiteral("/missions/") + fullName + QLatin1Char('/') + folder;
}

bool remoteNamesRepo(const QString& remoteUrl, const QString& fullName)
{
    const std::optional<QString> path = gitHubPath(remoteUrl);
    if (!path)
        return false;
    QString trimmed = path->toLower();
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    if (trimmed.endsWith(QLatin1String(".git")))
        trimmed.chop(4);
    const QStringList segments = trimmed.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList wanted = fullName.toLower().split(QLatin1Char('/'));
    return wanted.size() == 2 && !wanted[0].isEmpty() && !wanted[1].isEmpty() && segments.size() >= 2
        && segments.mid(segments.size() - 2) == wanted;
}

QCoro::Task<bool> originMatches(QString folder, GHRepo repo)
{
    // The address as configured: an insteadOf rewrite (a mirror, a local
    // cache) does not change which repository the clone is of.
    // Built before the co_await: GCC 12 cannot keep an initializer list's
    // array alive across a suspension.
    const QStringList readOrigin{QStringLiteral("git"), QStringLiteral("-C"), folder, QStringLiteral("config"),
                                 QStringLiteral("--get"), QStringLiteral("remote.origin.url")};
    const Shell::Result result = co_await Shell::exec(readOrigin);
    if (result.status != 0)
        co_return false;
    const QString url = result.out.trimmed();
    for (const QString& name : namesOf(repo.fullName)) {
        if (remoteNamesRepo(url, name))
            co_return true;
    }
    co_return false;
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
        throw GitHubError::message(QStringLiteral("Couldn't clone ") + repo.fullName + QStringLiteral(": ")
                                   + result.err.trimmed());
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
