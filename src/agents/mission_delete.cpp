#include "agents/mission.h"

#include "agents/clone_finder.h"
#include "process/shell.h"
#include "platform/app_folders.h"
#include "platform/trash.h"
#include "process/git_command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const QString prStaysSuffix = QStringLiteral(" Its pull request stays on GitHub.");

fs::path fsPath(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

// The paths, relative to the worktree, that `git status --porcelain=v1 -z`
// names: changed, added and new files (ignored ones are not listed). None when
// git could not tell.
std::optional<QStringList> uncommittedPaths(const Shell::Result& status)
{
    if (status.status != 0)
        return std::nullopt;
    QStringList paths;
    const QStringList fields = status.out.split(QChar(u'\0'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& field = fields.at(i);
        if (field.size() < 4)
            continue;
        paths.append(field.mid(3));
        // A rename or copy is followed by the path it came from.
        if (field.at(0) == u'R' || field.at(0) == u'C')
            ++i;
    }
    return paths;
}

// Copies the entries (paths relative to folder) into target, links as links
// and folders whole. Entries that are gone (deleted files) are skipped. False
// when one could not be copied. Any thread.
bool copyEntries(const QString& folder, const QStringList& entries, const QString& target)
{
    for (const QString& entry : entries) {
        const fs::path from = fsPath(folder + QLatin1Char('/') + entry);
        std::error_code error;
        if (!fs::exists(fs::symlink_status(from, error)))
            continue;
        const fs::path to = fsPath(target + QLatin1Char('/') + entry);
        fs::create_directories(to.parent_path(), error);
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        if (error)
            return false;
    }
    return true;
}

// Puts a copy of the worktree's uncommitted work into the Trash, as a folder
// with the given name that keeps the work's relative paths. True when there
// was nothing to save or the copy is in the Trash.
QCoro::Task<bool> trashUncommittedWork(QString worktree, QString name)
{
    if (!QFileInfo(worktree).isDir())
        co_return true;
    const QStringList statusArguments{QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-z"),
        QStringLiteral("--untracked-files=all")};
    const Shell::Result status = co_await gitIn(worktree, statusArguments);
    std::optional<QStringList> entries = uncommittedPaths(status);
    if (!entries) {
        // git cannot tell what was committed: everything but git's own link counts.
        entries = QDir(worktree).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        entries->removeAll(QStringLiteral(".git"));
    }
    if (entries->isEmpty())
        co_return true;
    // Made inside the data folder, on the file system of the home folder's
    // Trash, so that the copy moves there without being copied again.
    const QString support = AppFolders::applicationSupport();
    const QTemporaryDir staging((support.isEmpty() ? QDir::tempPath() : support) + QStringLiteral("/trash-XXXXXX"));
    if (!staging.isValid())
        co_return false;
    const QString copy = staging.filePath(name);
    // A named future: GCC 12 destroys a temporary lambda twice across co_await.
    QFuture<bool> saving = QtConcurrent::run([worktree, entries = *entries, copy] {
        return QDir().mkpath(copy) && copyEntries(worktree, entries, copy) && Trash::moveToTrash(copy);
    });
    const bool saved = co_await saving;
    co_return saved;
}

// Whether the folder is one the mission may delete itself: a worktree under
// the data folder's "missions", or one the clone lists as a linked worktree. A
// stored path that names anything else (the clone, a home folder) is left to
// git, which refuses to remove what is not a worktree.
QCoro::Task<bool> isMissionWorktree(QString clone, QString folder)
{
    const QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty())
        co_return false;
    const QString missions =
        QFileInfo(AppFolders::applicationSupportPath() + QStringLiteral("/missions")).canonicalFilePath();
    if (!missions.isEmpty() && path.startsWith(missions + QLatin1Char('/')))
        co_return true;
    const QStringList list{QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain")};
    const Shell::Result listed = co_await gitIn(clone, list);
    if (listed.status != 0)
        co_return false;
    bool first = true; // the clone's own working folder
    for (const QString& line : listed.out.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("worktree ")))
            continue;
        if (!first && QFileInfo(line.mid(9)).canonicalFilePath() == path)
            co_return true;
        first = false;
    }
    co_return false;
}

}

QString Mission::deleteDetail() const
{
    const QString suffix = m_prURL ? prStaysSuffix : QString();
    if (!m_worktree)
        return QStringLiteral("Removes it from the list.") + suffix;
    if (m_prURL)
        return QStringLiteral("Deletes its working copy on this computer.") + suffix;
    return QStringLiteral("Deletes its working copy and the ") + m_branch + QStringLiteral(" branch on this computer.");
}

std::optional<QString> Mission::deleteWarning() const
{
    if (!m_worktree || m_changedFiles.isEmpty())
        return std::nullopt;
    if (m_prURL) {
        if (m_status.is(Status::Kind::published) && !m_uncommitted)
            return std::nullopt;
        return QStringLiteral("its latest changes may not be on GitHub");
    }
    const qsizetype count = m_changedFiles.size();
    return QString::number(count) + QStringLiteral(" changed file")
        + (count == 1 ? QStringLiteral(" isn't") : QStringLiteral("s aren't")) + QStringLiteral(" on GitHub");
}

QCoro::Task<std::optional<QString>> Mission::remove()
{
    stop(false);
    if (!m_checkout || !m_worktree)
        co_return std::nullopt;
    const QPointer<Mission> self(this);
    const QString clone = *m_checkout;
    const QString worktree = *m_worktree;
    const QString branch = m_branch;
    const bool keepBranch = m_prURL.has_value();
    const QString copyName =
        QStringLiteral("%1 %2 (uncommitted work)").arg(m_repo.name, QFileInfo(worktree).fileName());

    const bool ours = co_await isMissionWorktree(clone, worktree);
    // Deleting destroys work that exists nowhere else; keep it all when no copy could be kept.
    if (ours) {
        const bool saved = co_await trashUncommittedWork(worktree, copyName.trimmed());
        if (!saved) {
            const QString why =
                QStringLiteral("The uncommitted work couldn't be copied to the Trash, so nothing was deleted.");
            if (self)
                self->addLine(why, Line::Kind::error);
            co_return why;
        }
    }

    const QStringList removeWorktree{
        QStringLiteral("worktree"), QStringLiteral("remove"), QStringLiteral("--force"), worktree};
    co_await gitIn(clone, removeWorktree);
    if (!keepBranch) {
        const QStringList deleteBranch{QStringLiteral("branch"), QStringLiteral("-D"), branch};
        co_await gitIn(clone, deleteBranch);
    }
    if (ours)
        QDir(worktree).removeRecursively();
    const QStringList prune{QStringLiteral("worktree"), QStringLiteral("prune")};
    co_await gitIn(clone, prune);
    if (self)
        self->setWorktree(std::nullopt);
    co_return std::nullopt;
}
