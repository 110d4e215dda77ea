/*
 * Lists the local branches, finds which of them other worktrees hold, and switches to or creates a
 * branch. The two listings read git without the guard and turn a failed run into an empty result.
 * The switch goes through runGuarded, and only its success clears m_pullFor, so that findPull asks
 * again.
 */
#include "workingcopy/working_copy.h"

#include "workingcopy/git.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folder with symbolic links resolved and dot parts removed, for comparing.
QString comparable(const QString& folder)
{
    // canonicalFilePath is empty for a folder that doesn't exist, so a worktree deleted from disk
    // is compared by its listed path.
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    return QDir::cleanPath(resolved.isEmpty() ? folder : resolved);
}

bool heldByAnotherWorktree(const QString& message)
{
    return message.contains(QLatin1String("already used by worktree"))
        || message.contains(QLatin1String("already checked out at"));
}

}

QCoro::Task<QStringList> WorkingCopy::branches()
{
    auto run = Git::read(m_path,
        {QStringLiteral("for-each-ref"), QStringLiteral("--sort=-committerdate"),
            QStringLiteral("--format=%(refname:short)"), QStringLiteral("refs/heads")},
        Git::quickSeconds);
    const std::optional<QString> out = co_await std::move(run);
    co_return out ? out->split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

QCoro::Task<QMap<QString, QString>> WorkingCopy::worktreeBranches()
{
    const QString own = comparable(m_path);
    auto run = Git::read(
        m_path, {QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain")}, Git::quickSeconds);
    const std::optional<QString> out = co_await std::move(run);
    if (!out)
        co_return {};
    QMap<QString, QString> held;
    std::optional<QString> current;
    const QStringList lines = out->split(u'\n', Qt::SkipEmptyParts);
    // A worktree's path line comes before its branch line, so `current` is the folder that holds
    // the branch; a detached worktree has no branch line and adds nothing. The offsets skip the
    // prefixes, 9 and 18 characters long: "branch refs/heads/fix/a" gives "fix/a".
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("worktree "))) {
            current = line.mid(9);
        } else if (line.startsWith(QLatin1String("branch refs/heads/"))) {
            if (current && comparable(*current) != own)
                held.insert(line.mid(18), *current);
        }
    }
    co_return held;
}

QCoro::Task<> WorkingCopy::switchBranch(QString name, bool create)
{
    QPointer<WorkingCopy> self(this);
    QStringList arguments{QStringLiteral("switch")};
    if (create)
        arguments.append(QStringLiteral("-c"));
    arguments.append(name);
    auto guarded = runGuarded(QStringLiteral("switching"), arguments, Git::quickSeconds);
    std::optional<QString> friendly;
    try {
        co_await std::move(guarded);
    } catch (const Git::Failure& failure) {
        // Only this failure is reworded; another one reaches the caller with git's own message.
        if (!heldByAnotherWorktree(failure.message()))
            throw;
        friendly = name + QStringLiteral(" is open in another folder, so it can't be opened here too.");
    }
    if (friendly)
        throw Git::Failure(*friendly);
    if (self)
        self->m_pullFor.reset();
}
