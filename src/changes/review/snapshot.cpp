/*
 * Records what a git clone holds, then lists or undoes later differences. take has git name a
 * commit covering the tracked files and copies the untracked ones on a pool thread; changedIn and
 * restoreIn both work from that commit and those copies. The copies belong to one Untracked
 * object, const once built and shared between Snapshot values, so worker threads read it without a
 * lock. A path is either copied, known by its stamp, held by the commit or new since the snapshot,
 * and restoreIn handles these cases differently, in that order.
 */
#include "changes/review/snapshot.h"

#include "platform/app_folders.h"
#include "platform/trash.h"
#include "workingcopy/git.h"
#include "workingcopy/git_status.h"
#include "workingcopy/working_copy.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double snapshotGitSeconds = 60;

QString stashMessage() { return QStringLiteral("Quillmore: before a fix"); }

// git's NUL-separated path list.
QStringList snapshotPathsOf(const QString& output) { return output.split(u'\0', Qt::SkipEmptyParts); }

// A path git gave, relative to the clone and staying inside it.
bool insideRelative(const QString& path)
{
    if (path.isEmpty() || path.startsWith(u'/'))
        return false;
    // Empty parts are kept by the split, so "a//b" fails, and so does a nested repository that git
    // lists as "vendor/lib/", whose last part is empty.
    const QStringList parts = path.split(u'/');
    return std::none_of(parts.begin(), parts.end(),
        [](const QString& part) { return part.isEmpty() || part == u"." || part == u".."; });
}

// The files the snapshot copies: the untracked ones that aren't ignored, and
// before the first commit, with no commit to hold them, the staged ones too.
QStringList copiedListing(bool hasCommit)
{
    // With -z git ends names with NUL and leaves them unquoted, so spaces, newlines and non-ASCII
    // letters arrive as they are on disk.
    QStringList arguments{QStringLiteral("ls-files"), QStringLiteral("--others"), QStringLiteral("--exclude-standard"),
        QStringLiteral("-z")};
    if (!hasCommit)
        arguments.append(QStringLiteral("--cached"));
    return arguments;
}

bool isLink(const QString& path)
{
    // lstat describes the link itself where stat would follow it, so a link whose target is gone
    // still counts as one. A path that can't be examined counts as no link.
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool present(const QString& path)
{
    // Uses lstat so that a dangling link is present too; a check that follows links would miss it
    // and leave it standing in the way.
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

std::optional<QByteArray> linkTarget(const QString& path)
{
    // readlink adds no terminating NUL and cuts a long target without an error. A result that
    // fills all 4096 bytes may have been cut, so it is refused rather than kept as a wrong target.
    QByteArray target(4096, '\0');
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target.data(), target.size());
    if (length < 0 || length >= target.size())
        return std::nullopt;
    target.truncate(length);
    return target;
}

// The first folder between the clone's root and `path` that is a link:
// reading or writing through it would reach what the link points at.
std::optional<QString> linkOnTheWay(const QString& root, const QString& path)
{
    const QStringList parts = path.split(u'/');
    QString at = root;
    // Stops before the last part, as the entry itself may rightly be a link: for "a/b/c" it looks
    // at a and a/b, but not at c.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        at += u'/' + parts[i];
        if (isLink(at))
            return at;
    }
    return std::nullopt;
}

// Removes the links among the folders leading to `path`. No path of a
// snapshot leads through a link (git lists a link itself, never what lies
// behind it), so such a link is the agent's, and the link itself is among the
// changed paths.
void unlinkOnTheWay(const QString& root, const QString& path)
{
    // Starts again from the root after a removal. What lay behind the removed link no longer
    // resolves, so the search normally ends on the next pass; a link that can't be removed ends it
    // at once instead of looping forever.
    while (const std::optional<QString> link = linkOnTheWay(root, path)) {
        if (!QFile::remove(*link))
            return;
    }
}

// Copies one file, or a link as a link with its target unchanged.
bool copyEntry(const QString& source, const QString& target)
{
    // Asked first because QFile::copy follows a link and would copy the contents of its target.
    // Neither way of copying replaces an existing target, so callers must clear the place and make
    // the parent folder beforehand.
    if (isLink(source)) {
        const std::optional<QByteArray> pointsAt = linkTarget(source);
        return pointsAt && ::symlink(pointsAt->constData(), QFile::encodeName(target).constData()) == 0;
    }
    return QFile::copy(source, target);
}

bool sameEntry(const QString& kept, const QString& now)
{
    // When either side is a link, both must be links with the same target text. A file swapped for
    // a link to identical contents therefore counts as changed.
    if (isLink(kept) || isLink(now))
        return isLink(kept) && isLink(now) && linkTarget(kept) == linkTarget(now);
    QFile a(kept);
    QFile b(now);
    // Sizes are compared before anything is opened, so a file that has since grown large is not
    // read into memory.
    if (!QFileInfo(now).isFile() || a.size() != b.size() || !a.open(QIODevice::ReadOnly)
        || !b.open(QIODevice::ReadOnly))
        return false;
    return a.readAll() == b.readAll();
}

QStringList sortedPaths(QSet<QString> paths)
{
    QStringList list(paths.begin(), paths.end());
    const QCollator collator = pathCollator();
    std::sort(list.begin(), list.end(), [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        // The collator may call two different names equal. Falling back to plain string order
        // gives such names a fixed place, whatever order the set yields them in.
        return order != 0 ? order < 0 : a < b;
    });
    return list;
}

} // namespace

// Defined here because the header only forward-declares QTemporaryDir, and unique_ptr needs the
// complete type to delete it. That deletion also removes the folder from disk.
Snapshot::Untracked::~Untracked() = default;

std::optional<Snapshot::Stamp> Snapshot::stampOf(const QString& path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2'000'000'005. The cast to 64
    // bits comes before the multiplication so that the product has room.
    return Stamp{static_cast<qint64>(info.st_size),
        static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

QCoro::Task<Snapshot> Snapshot::take(QString folder)
{
    Snapshot snapshot;
    // HEAD doesn't resolve before the first commit. That is an expected answer, so it is read from
    // the status; m_commit then stays unset, which later steps take to mean that no commit holds
    // anything.
    QCoro::Task<Shell::Result> probing = Git::exec(folder,
        {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"), QStringLiteral("HEAD")},
        snapshotGitSeconds);
    const Shell::Result head = co_await std::move(probing);
    if (head.status == 0 && !head.out.trimmed().isEmpty()) {
        QCoro::Task<QString> stashing =
            Git::run(folder, {QStringLiteral("stash"), QStringLiteral("create"), stashMessage()}, snapshotGitSeconds);
        QString commit = (co_await std::move(stashing)).trimmed();
        // git stash create prints nothing when no tracked file differs from HEAD, in which case
        // HEAD itself holds the same contents.
        if (commit.isEmpty()) {
            QCoro::Task<QString> reading =
                Git::run(folder, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, snapshotGitSeconds);
            commit = (co_await std::move(reading)).trimmed();
        }
        snapshot.m_commit = commit;
    }
    // Has to follow the commit step: without a commit the listing must include staged files as
    // well, or nothing would hold them.
    QCoro::Task<QString> listing = Git::run(folder, copiedListing(snapshot.m_commit.has_value()), snapshotGitSeconds);
    const QStringList untracked = snapshotPathsOf(co_await std::move(listing));
    QFuture<std::shared_ptr<const Untracked>> copying = QtConcurrent::run(&Snapshot::copyUntracked, folder, untracked);
    snapshot.m_untracked = co_await copying;
    if (!snapshot.m_untracked)
        throw Git::Failure(QStringLiteral("Couldn't make a private temporary folder."));
    co_return snapshot;
}

std::shared_ptr<const Snapshot::Untracked> Snapshot::copyUntracked(QString folder, QStringList paths)
{
    const QString parent = WorkingCopy::tempFolder();
    if (parent.isEmpty())
        return nullptr;
    auto untracked = std::make_shared<Untracked>();
    untracked->dir = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/snapshot-XXXXXX"));
    if (!untracked->dir->isValid())
        return nullptr;
    for (const QString& path : paths) {
        const QString source = folder + u'/' + path;
        // Skipped paths enter neither kept nor known. Copying through a linked folder would take
        // in a file from wherever the link points.
        if (!insideRelative(path) || linkOnTheWay(folder, path))
            continue;
        // A file that vanished after git listed it is left out, so it counts as new if it turns up
        // again.
        const std::optional<Stamp> stamp = stampOf(source);
        if (!stamp)
            continue;
        const QString target = untracked->dir->filePath(path);
        // The limit is exclusive: a file of 3'999'999 bytes is copied, one of 4'000'000 is only
        // stamped. A link is copied whatever its target's size, since just the target text is
        // stored.
        const bool small = isLink(source) || (QFileInfo(source).isFile() && stamp->size < fileLimit);
        // A failed mkpath or copy also ends in known, so a file without a copy is recognised by
        // its stamp and left alone by a restore.
        if (small && QDir().mkpath(QFileInfo(target).path()) && copyEntry(source, target))
            untracked->kept.insert(path);
        else
            untracked->known.insert(path, *stamp);
    }
    return untracked;
}

// Not a coroutine itself: it passes a copy of the value to a static one, whose frame owns it. A
// member coroutine would keep just the this pointer, which dangles if the Snapshot goes away while
// git runs.
QCoro::Task<QStringList> Snapshot::changedFiles(QString folder) const { return changedIn(*this, std::move(folder)); }

QCoro::Task<QStringList> Snapshot::changedIn(Snapshot snapshot, QString folder)
{
    QStringList changed;
    if (snapshot.m_commit) {
        // Diffing against a commit without --cached compares it with the working tree, so staged
        // and unstaged edits both show. Untracked files don't appear in it, hence the separate
        // listing below.
        QCoro::Task<Shell::Result> diffing = Git::exec(folder,
            {QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--no-renames"),
                QStringLiteral("-z"), *snapshot.m_commit},
            snapshotGitSeconds);
        changed = snapshotPathsOf((co_await std::move(diffing)).out);
    }
    QCoro::Task<Shell::Result> listing =
        Git::exec(folder, copiedListing(snapshot.m_commit.has_value()), snapshotGitSeconds);
    QStringList listed = snapshotPathsOf((co_await std::move(listing)).out);
    // In a clone without a commit, --cached repeats an unmerged path once per stage; this saves
    // comparing it several times.
    listed.removeDuplicates();
    QFuture<QStringList> comparing =
        QtConcurrent::run(&Snapshot::compareUntracked, snapshot.m_untracked, folder, listed);
    changed += co_await comparing;
    co_return sortedPaths(QSet<QString>(changed.begin(), changed.end()));
}

QStringList Snapshot::compareUntracked(std::shared_ptr<const Untracked> untracked, QString folder, QStringList listed)
{
    QStringList changed;
    for (const QString& path : listed) {
        // A repository nested in the clone ("vendor/lib/"): none of its files are ours to put back.
        if (path.endsWith(u'/'))
            continue;
        const QString now = folder + u'/' + path;
        // A kept file is compared by content, so saving it again unchanged doesn't count. A known
        // file has only its stamp, so a new modification time is enough. A path in neither set is
        // new.
        if (untracked && untracked->kept.contains(path)) {
            if (!sameEntry(untracked->dir->filePath(path), now))
                changed.append(path);
        } else if (untracked && untracked->known.contains(path)) {
            if (stampOf(now) != untracked->known.value(path))
                changed.append(path);
        } else {
            changed.append(path);
        }
    }
    if (!untracked)
        return changed;
    // git doesn't list deleted files, so the recorded names are checked as well. The link test
    // matters because a folder replaced by a link could make a different file appear under the old
    // name.
    for (const QString& path : untracked->kept) {
        if (!present(folder + u'/' + path) || linkOnTheWay(folder, path))
            changed.append(path);
    }
    for (auto known = untracked->known.cbegin(); known != untracked->known.cend(); ++known) {
        if (!present(folder + u'/' + known.key()))
            changed.append(known.key());
    }
    return changed;
}

QString Snapshot::undoneFolderParent()
{
    const QString caches = AppFolders::caches();
    return caches.isEmpty() ? QDir::tempPath() : caches;
}

Snapshot::Restored Snapshot::trashCurrentVersions(const QStringList& paths, const QString& folder)
{
    // The first six characters of a UUID set one undo apart from another: "3f2a9c1e-..." gives
    // "3F2A9C".
    const QString rescue = undoneFolderParent() + QStringLiteral("/Quillmore fix undone ")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).left(6).toUpper();
    for (const QString& path : paths) {
        const QString source = folder + u'/' + path;
        // Folders are passed over, but a link to a folder is kept as a link; isDir follows links,
        // so isLink has to be asked first.
        if (!insideRelative(path) || linkOnTheWay(folder, path) || !present(source)
            || (!isLink(source) && QFileInfo(source).isDir()))
            continue;
        const QString target = rescue + u'/' + path;
        if (!QDir().mkpath(QFileInfo(target).path()) || !copyEntry(source, target)) {
            // Nothing is put back without its edited version kept.
            QDir(rescue).removeRecursively();
            throw Git::Failure(
                QStringLiteral("Couldn't keep a copy of ") + path + QStringLiteral(", so nothing was put back."));
        }
    }
    // The folder comes into being with the first mkpath above, so its absence means there was
    // nothing to copy.
    if (!present(rescue))
        return {};
    // Success needs both the reported result and the folder gone from its place; otherwise its
    // path is returned so that the edited versions can still be found.
    if (Trash::moveToTrash(rescue) && !present(rescue))
        return {};
    return {rescue};
}

QCoro::Task<Snapshot::Restored> Snapshot::restore(QStringList paths, QString folder, bool trashFirst) const
{
    return restoreIn(*this, std::move(paths), std::move(folder), trashFirst);
}

QCoro::Task<Snapshot::Restored> Snapshot::restoreIn(
    Snapshot snapshot, QStringList paths, QString folder, bool trashFirst)
{
    // Paths that could leave the clone are dropped without an error, before the Trash step and
    // before any file is changed.
    paths.removeIf([](const QString& path) { return !insideRelative(path); });
    Restored restored;
    if (trashFirst) {
        // Off the GUI thread, with the failure brought back as text: an
        // exception does not cross threads.
        QFuture<std::pair<Restored, QString>> trashing = QtConcurrent::run([paths, folder] {
            try {
                return std::pair{trashCurrentVersions(paths, folder), QString()};
            } catch (const Git::Failure& failure) {
                return std::pair{Restored{}, failure.message()};
            }
        });
        const std::pair<Restored, QString> trashed = co_await trashing;
        // The text doubles as the failure flag: empty means success, and the failure thrown by
        // trashCurrentVersions has a message.
        if (!trashed.second.isEmpty())
            throw Git::Failure(trashed.second);
        restored = trashed.first;
    }
    const std::shared_ptr<const Untracked> untracked = snapshot.m_untracked;
    QStringList fromCommit;
    for (const QString& path : std::as_const(paths)) {
        const QString target = folder + u'/' + path;
        // Must come before the target is touched, because removing or copying through a linked
        // folder would act on files at the link's destination.
        unlinkOnTheWay(folder, path);
        if (untracked && untracked->known.contains(path))
            continue; // never copied, so never overwritten or removed
        if (untracked && untracked->kept.contains(path)) {
            // The place may now hold a folder, which QFile::remove can't delete. A link to a
            // folder goes to the other branch, which removes the link and leaves the folder behind
            // it alone.
            if (present(target) && !isLink(target) && QFileInfo(target).isDir())
                QDir(target).removeRecursively();
            else
                QFile::remove(target);
            QDir().mkpath(QFileInfo(target).path());
            if (!copyEntry(untracked->dir->filePath(path), target))
                throw Git::Failure(QStringLiteral("Couldn't put back ") + path + u'.');
            continue;
        }
        // cat-file -e answers through its exit status whether the commit contains the path. Those
        // that do are collected for a single git restore after the loop.
        if (snapshot.m_commit) {
            QCoro::Task<Shell::Result> asking =
                Git::exec(folder, {QStringLiteral("cat-file"), QStringLiteral("-e"), *snapshot.m_commit + u':' + path},
                    snapshotGitSeconds);
            if ((co_await std::move(asking)).status == 0) {
                fromCommit.append(path);
                continue;
            }
        }
        // In neither the copies, the known files nor the commit, the path didn't exist at the
        // snapshot, so putting it back means removing it.
        QFile::remove(target);
    }
    if (snapshot.m_commit && !fromCommit.isEmpty()) {
        // With --worktree the index stays as it is, and "--" keeps a name starting with a dash
        // from being read as an option. The empty check above is needed because git restore
        // refuses to run without a path.
        QCoro::Task<QString> restoring = Git::run(folder,
            QStringList{QStringLiteral("restore"), QStringLiteral("--source=") + *snapshot.m_commit,
                QStringLiteral("--worktree"), QStringLiteral("--")}
                + fromCommit,
            snapshotGitSeconds);
        co_await std::move(restoring);
    }
    co_return restored;
}

namespace {

// The task returns no value, so the result travels through the shared slot. Parameters are taken
// by value because the coroutine's frame must own them while it is suspended.
QCoro::Task<> restoreInto(
    std::shared_ptr<std::optional<QString>> keptAt, Snapshot snapshot, QStringList paths, QString folder)
{
    QCoro::Task<Snapshot::Restored> restoring = snapshot.restore(paths, folder, true);
    *keptAt = (co_await std::move(restoring)).keptAt;
}

}

QCoro::Task<std::optional<QString>> Snapshot::restoreGuarded(
    WorkingCopy& copy, QString word, QStringList paths, Snapshot snapshot)
{
    auto keptAt = std::make_shared<std::optional<QString>>();
    const QString folder = copy.path();
    // The lambda only calls restoreInto and isn't a coroutine, so nothing depends on its captures
    // once the call has copied them. The slot may be read only after the await below, when the
    // work has filled it.
    auto guarded = copy.perform(
        std::move(word), [keptAt, snapshot, paths, folder] { return restoreInto(keptAt, snapshot, paths, folder); });
    co_await std::move(guarded);
    co_return *keptAt;
}
