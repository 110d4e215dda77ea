/*
 * Moves whole files or single hunks between the working tree and the index, or throws them away.
 * Each operation builds git arguments from the given changes and runs them under the busy guard,
 * and an empty selection ends before the guard is taken. Discarding files has a fixed order: copy
 * them, move the copy to the Trash, and only then delete or restore. Hunks travel as a patch file
 * that git apply reads.
 */
#include "workingcopy/working_copy.h"

#include "model/model_clock.h"
#include "platform/app_folders.h"
#include "platform/trash.h"
#include "workingcopy/diff_hunks.h"
#include "workingcopy/git.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The git step of unstage and discard. It takes values, since the lambdas that call it return
// before git has finished and their locals are gone by then.
QCoro::Task<> applyPatch(QString folder, QStringList arguments)
{
    auto run = Git::run(folder, arguments, Git::quickSeconds);
    co_await std::move(run);
}

// Copies one file, or recreates a symbolic link as a link.
bool copyItem(const QString& source, const QString& target)
{
    // QFile::copy follows a link and would save the contents of its target instead of the link.
    const QFileInfo info(source);
    if (info.isSymLink())
        return QFile::link(info.symLinkTarget(), target);
    return QFile::copy(source, target);
}

}

QCoro::Task<> WorkingCopy::stage(QList<GitChange> changes)
{
    if (changes.isEmpty())
        co_return;
    // -A also records deleted files as removals, and "--" keeps a path that starts with a dash
    // from being read as an option.
    QStringList arguments{QStringLiteral("add"), QStringLiteral("-A"), QStringLiteral("--")};
    for (const GitChange& change : std::as_const(changes))
        arguments.append(change.path);
    auto guarded = runGuarded(QStringLiteral("staging"), arguments, Git::quickSeconds);
    co_await std::move(guarded);
}

QCoro::Task<> WorkingCopy::unstage(QList<GitChange> changes)
{
    if (changes.isEmpty())
        co_return;
    QStringList paths;
    for (const GitChange& change : std::as_const(changes)) {
        // A staged rename is a removal of the old path and an addition of the new one; with the
        // new path alone, the removal would stay staged.
        if (change.from)
            paths.append(*change.from);
        paths.append(change.path);
    }
    QPointer<WorkingCopy> self(this);
    const QString folder = m_path;
    auto guarded = perform(QStringLiteral("unstaging"), [self, folder, paths] {
        // Before the first commit there is no HEAD to restore the index from.
        const bool born = self && self->m_status.head.has_value();
        const QStringList arguments = born
            ? QStringList{QStringLiteral("restore"), QStringLiteral("--staged"), QStringLiteral("--")} + paths
            : QStringList{QStringLiteral("rm"), QStringLiteral("--cached"), QStringLiteral("-r"), QStringLiteral("-q"),
                  QStringLiteral("--")}
                + paths;
        return applyPatch(folder, arguments);
    });
    co_await std::move(guarded);
}

QCoro::Task<> WorkingCopy::discard(QList<GitChange> changes)
{
    // Staged changes are left out, because restoring the working tree doesn't touch the index.
    QList<GitChange> kept;
    std::copy_if(changes.cbegin(), changes.cend(), std::back_inserter(kept),
        [](const GitChange& change) { return !change.staged; });
    if (kept.isEmpty())
        co_return;
    QPointer<WorkingCopy> self(this);
    const QString folder = m_path;
    // A plain function returning a task, not a coroutine: the copying and deleting happen while it
    // is being called, and only the git restore runs later. The failure is thrown from the call
    // itself.
    auto guarded = perform(QStringLiteral("discarding"), [self, folder, kept]() -> QCoro::Task<> {
        // Without its copy in the Trash, nothing is thrown away.
        if (!self || !self->copyToRescue(kept))
            throw Git::Failure(
                QStringLiteral("Nothing was discarded: a copy of the files couldn't be put in the Trash."));
        // Untracked files have no version in the index, and git restore would refuse the whole
        // list because of one such path.
        QStringList tracked;
        for (const GitChange& change : kept) {
            if (change.kind == GitChange::Kind::untracked)
                QFile::remove(folder + u'/' + change.path);
            else
                tracked.append(change.path);
        }
        // git restore needs at least one path, so with only untracked files the work is a task
        // that does nothing.
        if (tracked.isEmpty())
            return []() -> QCoro::Task<> { co_return; }();
        return applyPatch(folder,
            QStringList{QStringLiteral("restore"), QStringLiteral("--worktree"), QStringLiteral("--")} + tracked);
    });
    co_await std::move(guarded);
}

// The rescue folder sits in the caches folder, on the home folder's file
// system, so the desktop Trash takes it whole.
bool WorkingCopy::copyToRescue(const QList<GitChange>& changes) const
{
    const QString caches = AppFolders::caches();
    if (caches.isEmpty())
        return false;
    // The name is exact to the second, so two discards within one second share it; `earlier`
    // remembers whether the folder was there before this call.
    const QString rescue = caches + QStringLiteral("/Quillmore discarded ")
        + m_clock.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    const bool earlier = QFileInfo::exists(rescue);
    bool copied = true;
    for (const GitChange& change : changes) {
        const QString source = m_path + u'/' + change.path;
        // A file deleted from the working tree has nothing to save and doesn't count as a failure.
        // exists() follows links, so a link with a missing target needs the second test.
        if (!QFileInfo(source).exists() && !QFileInfo(source).isSymLink())
            continue;
        // The relative path is kept, so "a/x.txt" and "b/x.txt" don't collide.
        const QString target = rescue + u'/' + change.path;
        if (!QDir().mkpath(QFileInfo(target).path()) || !copyItem(source, target)) {
            copied = false;
            break;
        }
    }
    // When every change was a deletion, no folder was made and there is nothing to move, which
    // counts as success.
    if (copied && (!QFileInfo::exists(rescue) || Trash::moveToTrash(rescue)))
        return true;
    // Nothing is discarded, so copies made only now are of no use; a folder an
    // earlier discard left behind stays as it is.
    if (!earlier)
        QDir(rescue).removeRecursively();
    return false;
}

QCoro::Task<> WorkingCopy::moveHunk(QString diffText, qsizetype index, HunkMove move)
{
    const DiffHunks split = diffHunks(diffText);
    const std::optional<QString> patch = hunkPatch(index, split.head, split.hunks);
    if (!patch)
        co_return;
    const QString patchFile = writeTempFile(*patch, QStringLiteral("hunk.patch"));
    // Keeps the patch on disk until the awaited git run has ended.
    const RemovedAtEnd removed{patchFile};

    // Stage uses --cached, unstage --cached with --reverse, and discard --reverse alone. Without
    // --cached git apply changes only the working tree, so a discard leaves the index as it is.
    QStringList arguments{QStringLiteral("apply")};
    if (move != HunkMove::discard)
        arguments.append(QStringLiteral("--cached"));
    if (move != HunkMove::stage)
        arguments.append(QStringLiteral("--reverse"));
    arguments << QStringLiteral("--whitespace=nowarn") << patchFile;
    const QString word = move == HunkMove::discard ? QStringLiteral("discarding") : QStringLiteral("staging");

    auto guarded = runGuarded(word, arguments, Git::quickSeconds);
    co_await std::move(guarded);
}
