#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QTemporaryDir;
class WorkingCopy;

// What the user's clone held just before an agent edited it, so that exactly
// the files the agent changed can be put back. Tracked files live in a commit
// (git's stash creation, message "Quillmore: before a fix", which touches
// neither the working tree, the index nor the stash list; HEAD when nothing
// tracked had changed; none before the first commit). Untracked files under
// fileLimit are copied, links as links, into a private folder that lives as
// long as the last copy of the value; the larger ones (and any that could not
// be copied) are only recognised by size and time, and are never removed or
// overwritten by a restore.
//
// A plain value, cheap to copy. The operations take the clone's folder and
// await git and the file work off the GUI thread; await them from the GUI
// thread.
class Snapshot {
public:
    static constexpr qint64 fileLimit = 4'000'000;

    // Where a restore's edited versions went.
    struct Restored {
        // The folder holding them when they could not reach the Trash; none
        // when they are in the Trash or there were none.
        std::optional<QString> keptAt;
    };

    // Throws Git::Failure when git can't record the tracked files, or the
    // private folder can't be made.
    static QCoro::Task<Snapshot> take(QString folder);

    const std::optional<QString>& commit() const { return m_commit; }

    // Every file that differs now from the snapshot (created, changed,
    // deleted; a move as both names), in a file manager's order. Never throws.
    QCoro::Task<QStringList> changedFiles(QString folder) const;

    // Puts `paths` back as they were, first copying their current versions to
    // a "Quillmore fix undone XXXXXX" folder sent to the Trash when
    // `trashFirst`. Never follows a link the agent left and never writes
    // outside the clone. Throws Git::Failure when a copy for the Trash can't be
    // made (then nothing is put back), or when a file can't be put back (those
    // handled before stay put back).
    QCoro::Task<Restored> restore(QStringList paths, QString folder, bool trashFirst) const;

    // restore of `paths` into `copy`'s clone, under its busy guard (`word`),
    // the current versions first sent to the Trash. Gives the folder that
    // keeps those versions when they could not reach the Trash.
    static QCoro::Task<std::optional<QString>> restoreGuarded(
        WorkingCopy& copy, QString word, QStringList paths, Snapshot snapshot);

    // The Trash step of restore on its own: copies the current versions of
    // `paths` in the clone `folder` and sends the copies to the Trash.
    // Throws Git::Failure when a copy can't be made.
    static Restored trashCurrentVersions(const QStringList& paths, const QString& folder);

    // Where a "Quillmore fix undone" folder is made: the application's cache
    // folder, on the home folder's file system, so the Trash takes it whole.
    static QString undoneFolderParent();

private:
    struct Stamp {
        qint64 size = 0;
        qint64 modified = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    // The untracked files, shared by the copies of the value.
    struct Untracked {
        std::unique_ptr<QTemporaryDir> dir;
        QSet<QString> kept; // copied into dir under the same path
        QHash<QString, Stamp> known; // too large, or not copyable
        ~Untracked();
    };

    static std::shared_ptr<const Untracked> copyUntracked(QString folder, QStringList paths);
    static QStringList compareUntracked(std::shared_ptr<const Untracked> untracked, QString folder, QStringList listed);
    static QCoro::Task<QStringList> changedIn(Snapshot snapshot, QString folder);
    static QCoro::Task<Restored> restoreIn(Snapshot snapshot, QStringList paths, QString folder, bool trashFirst);
    static std::optional<Stamp> stampOf(const QString& path);

    std::optional<QString> m_commit;
    std::shared_ptr<const Untracked> m_untracked;
};
