/*
 * Makes, refreshes, opens and removes the local checkout of a pull request by running git and gh
 * in its folder. checkOutPull and removePullCheckout do the work and report trouble by throwing;
 * openCheckout and removeCheckout wrap them and turn a thrown failure into a toast. Whether a
 * checkout exists is read from the disk each time, from a path formed from the repository name and
 * the number, so no list of checkouts is kept. A checkout is normally a worktree, which means its
 * branches and its worktree record live in the clone and are tidied up there.
 */
#include "workingcopy/pull_checkouts.h"

#include "agents/clone_finder.h"
#include "agents/repo_gate.h"
#include "github/github_error.h"
#include "model/overlays.h"
#include "platform/file_manager.h"
#include "process/git_command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <system_error>

namespace {

constexpr qsizetype filesHandedOver = 5;
// Time limits for single runs, not for a whole checkout. The first one also covers adding the
// worktree.
constexpr double fastForwardSeconds = 120;
constexpr double ghSeconds = 300;
constexpr double checkoutSeconds = 600;

const QString uncommitted = QStringLiteral("It has changes that aren't committed. Commit or discard them first.");

QString lastTrimmedLine(const QString& text)
{
    // Git may print progress before the line that says what went wrong, so messages quote only the
    // last one: "Preparing worktree" followed by "fatal: no space" gives "fatal: no space". Empty
    // text gives an empty string.
    const QStringList lines = text.trimmed().split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? text.trimmed() : lines.last().trimmed();
}

QString numberText(qint64 number) { return u'#' + QString::number(number); }

QString fallbackBranch(qint64 number) { return QStringLiteral("pr-") + QString::number(number); }

QString homeShortened(QString path) { return path.replace(QDir::homePath(), QStringLiteral("~")); }

QString checkoutFolder(const QString& fullName, qint64 number)
{
    // Turns the missing path of a bad name or number into a thrown failure, so the callers can
    // count on having a folder.
    const std::optional<QString> folder = pullCheckoutPath(fullName, number);
    if (!folder)
        throw GitHubError::message(fullName + QStringLiteral(" isn't a repository name"));
    return *folder;
}

// Not a coroutine: the arguments are built here, outside any co_await.
QCoro::Task<Shell::Result> ghCheckout(const QString& fullName, qint64 number, const QString& folder, bool fallback)
{
    QStringList command{QStringLiteral("gh"), QStringLiteral("pr"), QStringLiteral("checkout"), QString::number(number),
        QStringLiteral("-R"), fullName};
    // The first try uses the branch name gh picks, which fails when the clone already has that
    // branch checked out, as git allows a branch in only one worktree at a time. The fallback
    // names a branch after the number instead, and --force resets one left from an earlier
    // checkout.
    if (fallback)
        command << QStringLiteral("--branch") << fallbackBranch(number) << QStringLiteral("--force");
    return Shell::exec(command, folder, ghSeconds);
}

QCoro::Task<Shell::Result> gitStatus(const QString& folder)
{
    // A zero status with empty output means clean. Callers must test both, since a failed run can
    // leave the output empty too.
    return gitIn(folder, {QStringLiteral("status"), QStringLiteral("--porcelain")}, checkoutSeconds);
}

QCoro::Task<> updateCheckout(QString folder)
{
    // Work of the user's in the folder is never touched.
    auto pending1 = gitStatus(folder);
    const Shell::Result status = co_await std::move(pending1);
    // A failed status counts like pending work: the folder is left alone, and checkOutPull still
    // returns it.
    if (status.status != 0 || !status.out.trimmed().isEmpty())
        co_return;
    // A branch that can't fast-forward, or no network, leaves it as it was.
    const QStringList pull{QStringLiteral("pull"), QStringLiteral("--ff-only"), QStringLiteral("--quiet")};
    auto pending2 = gitIn(folder, pull, fastForwardSeconds);
    co_await std::move(pending2);
}

QCoro::Task<> makeCheckout(GHRepo repo, qint64 number, QString folder)
{
    auto finding = findClone(repo, false);
    std::optional<QString> clone = co_await std::move(finding);
    if (!clone) {
        auto cloning = cloneRepo(repo);
        clone = co_await std::move(cloning);
    }
    // Only the parent folders are made here; the "pr-" folder itself is left for git to create.
    createFolder(QFileInfo(folder).absolutePath());
    // Without --detach git would make a branch named after the folder's last part, "pr-12" for
    // number 12, which is the very name the fallback wants. gh moves the worktree onto a branch
    // afterwards.
    const QStringList add{QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("--detach"), folder};
    auto pending1 = gitIn(*clone, add, fastForwardSeconds);
    const Shell::Result worktree = co_await std::move(pending1);
    if (worktree.status != 0)
        throw GitHubError::message(QStringLiteral("Couldn't make a worktree: ") + lastTrimmedLine(worktree.err));
    auto pending2 = ghCheckout(repo.fullName, number, folder, false);
    if ((co_await std::move(pending2)).status == 0)
        co_return;
    auto pending3 = ghCheckout(repo.fullName, number, folder, true);
    const Shell::Result second = co_await std::move(pending3);
    if (second.status == 0)
        co_return;
    // Both tries failed, so the new worktree is taken away again. Left in place, its .git entry
    // would make the next checkOutPull take it for a finished checkout and merely update it.
    // --force is needed in case a try left changes behind.
    const QStringList remove{QStringLiteral("worktree"), QStringLiteral("remove"), QStringLiteral("--force"), folder};
    auto pending4 = gitIn(*clone, remove, checkoutSeconds);
    co_await std::move(pending4);
    // Quotes the second try's error; that of the first is dropped, and so is the outcome of the
    // removal.
    throw GitHubError::message(QStringLiteral("Couldn't check out ") + numberText(number) + QStringLiteral(": ")
        + lastTrimmedLine(second.err));
}

QString failureText(const std::exception& error)
{
    if (const auto* gitHub = dynamic_cast<const GitHubError*>(&error))
        return gitHub->description();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

PullCheckouts::PullCheckouts(Overlays& overlays, Launcher launcher, QObject* parent)
    : QObject(parent)
    , m_overlays(overlays)
    , m_launcher(std::move(launcher))
{
    // Each hook is filled in by itself, so a caller can replace one and keep the default of the
    // other.
    if (!m_launcher.open)
        m_launcher.open = [](const LocalApp& app, const QString& folder, const QStringList& files) {
            app.open(folder, files);
        };
    if (!m_launcher.reveal)
        m_launcher.reveal = [](const QString& folder) { FileManager::showItem(folder, folder); };
}

QCoro::Task<QString> PullCheckouts::checkOutPull(GHRepo repo, qint64 number)
{
    // Checkouts and missions set up worktrees of one clone in turn.
    const QString key = RepoGate::key(repo.fullName);
    auto waiting = RepoGate::shared().acquire(key);
    co_await std::move(waiting);
    // Made only once the gate has been acquired, and alive in the coroutine's frame until it ends,
    // so it spans all the git and gh work below, also when that throws.
    RepoGate::Hold hold(RepoGate::shared(), key);
    const QString folder = checkoutFolder(repo.fullName, number);
    // In a worktree .git is a file, in a repository of its own a folder; exists() accepts both. A
    // folder without it goes the way of a new checkout.
    auto pending = QFileInfo::exists(folder + QStringLiteral("/.git")) ? updateCheckout(folder)
                                                                       : makeCheckout(repo, number, folder);
    co_await std::move(pending);
    co_return folder;
}

QCoro::Task<> PullCheckouts::removePullCheckout(QString fullName, qint64 number)
{
    const QString folder = checkoutFolder(fullName, number);
    if (!QFileInfo::exists(folder))
        throw GitHubError::message(QStringLiteral("There's no local checkout at ") + homeShortened(folder));
    // Nothing goes unless git says the folder is clean.
    auto pending1 = gitStatus(folder);
    const Shell::Result status = co_await std::move(pending1);
    if (status.status != 0)
        throw GitHubError::message(QStringLiteral("Couldn't tell whether the checkout has uncommitted changes: ")
            + (status.timedOut ? QStringLiteral("git took too long") : lastTrimmedLine(status.err)));
    if (!status.out.trimmed().isEmpty())
        throw GitHubError::message(uncommitted);
    // The clone and the branch are both asked for while the folder still exists; after the move
    // git could no longer answer from inside it.
    const QStringList commonDir{
        QStringLiteral("rev-parse"), QStringLiteral("--path-format=absolute"), QStringLiteral("--git-common-dir")};
    auto pending2 = gitIn(folder, commonDir, checkoutSeconds);
    const Shell::Result common = co_await std::move(pending2);
    const QStringList head{QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("HEAD")};
    auto pending3 = gitIn(folder, head, checkoutSeconds);
    const Shell::Result branch = co_await std::move(pending3);
    if (common.status != 0)
        throw GitHubError::message(
            QStringLiteral("Couldn't find the clone of the checkout: ") + lastTrimmedLine(common.err));
    // The common directory is the clone's .git, so its parent is the clone: "/src/app/.git" gives
    // "/src/app".
    const QString clone = QFileInfo(lastTrimmedLine(common.out)).absolutePath();
    // A checkout that is a repository of its own has no clone to tidy.
    const bool ownRepository = QFileInfo(clone).canonicalFilePath() == QFileInfo(folder).canonicalFilePath();
    if (!QFile::moveToTrash(folder))
        throw GitHubError::message(
            QStringLiteral("Couldn't move ") + homeShortened(folder) + QStringLiteral(" to the Trash"));
    // The comparison was made before the move because canonicalFilePath() is empty for a path that
    // no longer exists.
    if (ownRepository)
        co_return;
    // Prune drops the records of worktrees whose folders are gone, so it has to follow the move.
    // It also has to come before the branch is deleted, as git refuses to delete a branch that a
    // worktree still has checked out.
    auto pending4 = gitIn(clone, {QStringLiteral("worktree"), QStringLiteral("prune")}, checkoutSeconds);
    co_await std::move(pending4);
    // Commits made on the branch and never pushed keep it: git deletes only a merged one.
    if (lastTrimmedLine(branch.out) == fallbackBranch(number)) {
        // Only the fallback name is ever deleted. A checkout on another branch leaves that branch
        // in the clone, and a detached one answers "HEAD", which doesn't match.
        const QStringList deletion{QStringLiteral("branch"), QStringLiteral("-d"), fallbackBranch(number)};
        auto pending5 = gitIn(clone, deletion, checkoutSeconds);
        // The result is not looked at: when git keeps the branch, the removal still counts as
        // done.
        co_await std::move(pending5);
    }
}

QCoro::Task<> PullCheckouts::openCheckout(
    Conversation item, GHRepo repo, std::optional<LocalApp> app, QStringList files)
{
    // The object can be destroyed while the checkout runs, so no member may be used after the wait
    // until this pointer has been tested.
    QPointer self(this);
    const qint64 number = item.number;
    // Views hold their controls back until the checkout has opened or failed.
    m_overlays.beginWrite();
    m_overlays.showToast(QStringLiteral("Checking out ") + numberText(number) + QStringLiteral("…"));
    QString folder;
    std::optional<QString> failure;
    try {
        auto pending = checkOutPull(repo, number);
        folder = co_await std::move(pending);
    } catch (const std::exception& error) {
        // Only the text is kept here, so success and failure both pass the same test of `self`
        // before anything is shown.
        failure = failureText(error);
    }
    if (!self)
        co_return;
    if (failure) {
        m_overlays.showToast(*failure);
    } else {
        // Of seven files the first five are handed over; a shorter list goes whole.
        if (app)
            m_launcher.open(*app, folder, files.mid(0, filesHandedOver));
        else
            m_launcher.reveal(folder);
        m_overlays.showToast(numberText(number) + QStringLiteral(" is checked out in ") + homeShortened(folder));
    }
    m_overlays.endWrite();
}

QCoro::Task<> PullCheckouts::removeCheckout(Conversation item, GHRepo repo)
{
    QPointer self(this);
    const qint64 number = item.number;
    std::optional<QString> failure;
    try {
        auto pending = removePullCheckout(repo.fullName, number);
        co_await std::move(pending);
    } catch (const std::exception& error) {
        failure = failureText(error);
    }
    if (!self)
        co_return;
    // The plus binds tighter than the conditional, so the number is added to the success text only
    // and a failure shows as it was reported.
    m_overlays.showToast(failure ? *failure : QStringLiteral("Removed the local checkout of ") + numberText(number));
}
