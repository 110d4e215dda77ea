#include "agents/worktree_diff.h"

#include "process/shell.h"
#include "platform/scratch_folder.h"
#include "process/git_command.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// A big worktree's first add or diff can take minutes; only a stuck git is
// given up on.
constexpr int gitSeconds = 600;

// What went wrong with a git run, as git put it when it said anything.
QString problemOf(const Shell::Result& result)
{
    if (result.timedOut)
        return QStringLiteral("git took too long");
    const QString said = result.err.trimmed();
    return said.isEmpty() ? QStringLiteral("git exited with code %1").arg(result.status) : said;
}

}

QCoro::Task<WorktreeDiff> worktreeDiff(QString worktree, QString baseBranch)
{
    // Argument lists are built before each co_await: GCC 12 cannot keep an
    // initializer list's array alive across a suspension.
    const QStringList locate{QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QStringLiteral("index")};
    const Shell::Result located = co_await gitIn(worktree, locate, gitSeconds);
    QString indexPath = located.out.trimmed();
    if (located.status != 0 || indexPath.isEmpty())
        co_return WorktreeDiff{.problem = problemOf(located)};
    if (!indexPath.startsWith(QLatin1Char('/')))
        indexPath = worktree + QLatin1Char('/') + indexPath;

    // The folder also catches git's index.lock, so nothing is left behind; it
    // is the instance's own, which a later start sweeps when a kill left it.
    const QTemporaryDir scratch(ScratchFolder::path() + QStringLiteral("/index-XXXXXX"));
    if (!scratch.isValid())
        co_return WorktreeDiff{.problem = QStringLiteral("no private temporary folder could be made")};
    const QString copy = scratch.filePath(QStringLiteral("index"));
    if (!QFile::copy(indexPath, copy))
        co_return WorktreeDiff{.problem = QStringLiteral("git's index could not be copied")};
    Shell::Environment privateIndex;
    privateIndex.insert(QStringLiteral("GIT_INDEX_FILE"), copy);
    privateIndex.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));

    // Past a file git cannot take in, the others still count.
    const QStringList addNew{QStringLiteral("add"), QStringLiteral("-A"), QStringLiteral("-N"),
        QStringLiteral("--ignore-errors"), QStringLiteral(".")};
    const Shell::Result added = co_await gitIn(worktree, addNew, gitSeconds, privateIndex);
    std::optional<QString> problem;
    if (added.status != 0)
        problem = problemOf(added);

    const QStringList findBase{
        QStringLiteral("merge-base"), QStringLiteral("HEAD"), QStringLiteral("origin/") + baseBranch};
    const Shell::Result mergeBase = co_await gitIn(worktree, findBase, gitSeconds, privateIndex);
    const QString base = mergeBase.status == 0 ? mergeBase.out.trimmed() : QStringLiteral("HEAD");

    const QStringList showDiff{QStringLiteral("-c"), QStringLiteral("core.quotepath=off"), QStringLiteral("diff"),
        QStringLiteral("--no-color"), QStringLiteral("--no-ext-diff"), QStringLiteral("--src-prefix=a/"),
        QStringLiteral("--dst-prefix=b/"), base};
    const Shell::Result diff = co_await gitIn(worktree, showDiff, gitSeconds, privateIndex);
    if (diff.status != 0)
        co_return WorktreeDiff{.problem = problemOf(diff)};
    co_return WorktreeDiff{.text = diff.out, .problem = problem};
}
