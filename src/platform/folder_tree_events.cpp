/*
 * Keeps inotify watches on a folder tree and turns the kernel's events into lists of changed
 * folders. start opens the descriptor and walks the tree; the notifier then calls readEvents,
 * which collects folders and adds or drops watches as subfolders come and go. Events carry only a
 * watch number, so m_folderOf maps numbers to paths and m_watchOf maps paths back; the two must be
 * changed together.
 */
#include "platform/folder_tree_events.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What changes an entry's state for git: contents, existence, names and
// modes. The folder's own removal or move matters for the root only.
constexpr uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

}

FolderTreeEvents::FolderTreeEvents(QObject* parent, int watchLimit)
    : QObject(parent)
    , m_watchLimit(watchLimit)
{
}

FolderTreeEvents::~FolderTreeEvents() { stop(); }

void FolderTreeEvents::start(const QString& root, Skip skip)
{
    // Clears the old tables and the limit flag, so limitReached can be emitted again for the new
    // tree.
    stop();
    m_root = QDir::cleanPath(root);
    m_skip = std::move(skip);
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        // Mostly the per-user limit of inotify instances: nothing can be watched.
        noteLimit();
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderTreeEvents::readEvents);
    watchTree(m_root);
}

void FolderTreeEvents::stop()
{
    // The notifier goes before the descriptor is closed, so it never listens on a closed or reused
    // number.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd); // takes every watch with it
    m_fd = -1;
    m_folderOf.clear();
    m_watchOf.clear();
    m_limited = false;
}

int FolderTreeEvents::watchCount() const { return int(m_watchOf.size()); }

bool FolderTreeEvents::limited() const { return m_limited; }

void FolderTreeEvents::noteLimit()
{
    if (m_limited)
        return;
    m_limited = true;
    Q_EMIT limitReached();
}

FolderTreeEvents::Outcome FolderTreeEvents::watchOne(const QString& folder)
{
    // A folder already in the table passes even at the limit, since it takes no new watch; the
    // second walk after an overflow relies on this.
    if (m_watchLimit >= 0 && m_watchOf.size() >= m_watchLimit && !m_watchOf.contains(folder)) {
        noteLimit();
        return Outcome::limit;
    }
    const int wd = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), watchMask);
    if (wd < 0) {
        // ENOSPC means that the user's watches are used up. Other errors concern this folder
        // alone, so the walk can go on.
        if (errno != ENOSPC)
            return Outcome::unwatchable;
        noteLimit();
        return Outcome::limit;
    }
    // A folder seen again under a new name keeps its watch number.
    const auto known = m_folderOf.constFind(wd);
    // inotify returns the same number for the same folder: if 5 stood for "/r/a" and now comes
    // back for "/r/b", the entry for "/r/a" must go or two paths would claim watch 5.
    if (known != m_folderOf.constEnd() && *known != folder)
        m_watchOf.remove(*known);
    m_folderOf.insert(wd, folder);
    m_watchOf.insert(folder, wd);
    return Outcome::watched;
}

void FolderTreeEvents::watchTree(const QString& top)
{
    // The list grows while the index moves through it, which gives the breadth-first order.
    QStringList queue{top};
    for (qsizetype next = 0; next < queue.size(); ++next) {
        const QString folder = queue.at(next);
        if (m_skip && m_skip(folder + u'/'))
            continue;
        const Outcome outcome = watchOne(folder);
        if (outcome == Outcome::limit)
            return; // every further folder would fail too
        if (outcome == Outcome::unwatchable)
            continue; // gone or unreadable meanwhile
        // Watched before listed: a folder made in between is in the listing
        // or in the events, never in neither.
        DIR* dir = opendir(QFile::encodeName(folder).constData());
        if (!dir)
            continue;
        while (const dirent* entry = readdir(dir)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            bool isFolder = entry->d_type == DT_DIR;
            // Some filesystems don't report the entry type, so it is looked up without following
            // links.
            if (entry->d_type == DT_UNKNOWN) {
                struct stat info;
                isFolder = fstatat(dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
            }
            if (isFolder)
                queue.append(folder + u'/' + QFile::decodeName(name));
        }
        closedir(dir);
    }
}

void FolderTreeEvents::unwatchTree(const QString& folder)
{
    // The slash keeps "/r/ab" from counting as a folder inside "/r/a".
    const QString inside = folder + u'/';
    for (auto it = m_watchOf.begin(); it != m_watchOf.end();) {
        if (it.key() == folder || it.key().startsWith(inside)) {
            inotify_rm_watch(m_fd, it.value());
            // With the number gone from the table, readEvents skips events still queued for this
            // watch.
            m_folderOf.remove(it.value());
            it = m_watchOf.erase(it);
        } else {
            ++it;
        }
    }
}

void FolderTreeEvents::readEvents()
{
    alignas(inotify_event) char buffer[64 * 1024];
    QStringList folders;
    const auto note = [&folders](const QString& folder) {
        // Compares with the last entry only: a, a, b, a becomes a, b, a.
        if (folders.isEmpty() || folders.constLast() != folder)
            folders.append(folder);
    };
    bool overflowed = false;
    while (m_fd >= 0) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break; // drained
        for (const char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // Events vary in length: len counts the name and its padding, and is 0 when there is
            // no name.
            at += sizeof(inotify_event) + event->len;
            // An overflow event belongs to no watch, so it has to be handled before the lookup by
            // number.
            if (event->mask & IN_Q_OVERFLOW) {
                note(m_root + u'/');
                overflowed = true;
                continue;
            }
            const auto found = m_folderOf.constFind(event->wd);
            if (found == m_folderOf.constEnd())
                continue; // a watch already taken away
            // A copy, because the calls below change the table that found points into.
            const QString folder = *found;
            if (event->mask & IN_IGNORED) {
                m_folderOf.remove(event->wd);
                // The path may have a newer watch by now, as when a folder was deleted and made
                // again; that entry stays.
                if (m_watchOf.value(folder, -1) == event->wd)
                    m_watchOf.remove(folder);
                continue;
            }
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                if (folder == m_root)
                    note(m_root);
                continue; // otherwise the parent's event tells it
            }
            note(folder + u'/');
            if ((event->mask & IN_ISDIR) && event->len > 0) {
                const QString child = folder + u'/' + QFile::decodeName(event->name);
                // A new folder may already have subfolders made before its watch existed, so the
                // whole subtree is walked. For a move within the tree, the old path's watches are
                // dropped first and the new path is then watched afresh.
                if (event->mask & IN_MOVED_FROM)
                    unwatchTree(child);
                else if (event->mask & (IN_CREATE | IN_MOVED_TO))
                    watchTree(child);
            }
        }
    }
    // Events were lost, folders made among them too: walk the tree again
    // (folders watched already keep their watches).
    if (overflowed && m_fd >= 0)
        watchTree(m_root);
    // Emitted once the queue is drained and the tables are up to date, so one signal covers all
    // the events read here.
    if (!folders.isEmpty())
        Q_EMIT changed(folders);
}
