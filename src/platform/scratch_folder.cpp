/*
 * Gives the running application one private folder and clears away those of instances that are
 * gone. Both sides meet at a flock on the ".lock" file: path() builds a static Instance that holds
 * it, and sweep() removes a folder when it can take that lock itself. The kernel drops the lock
 * with the process, which tells a leftover from a folder in use.
 */
#include "platform/scratch_folder.h"

#include "platform/app_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ScratchFolder {
namespace {

constexpr const char* lockName = ".lock";
constexpr qint64 unlockedGraceSeconds = 3600;

struct Instance {
    QString path;
    int lock = -1;

    Instance()
    {
        const QString caches = AppFolders::caches();
        if (caches.isEmpty())
            return;
        const QByteArray root = QFile::encodeName(rootPath());
        if (::mkdir(root.constData(), 0700) != 0 && errno != EEXIST)
            return;
        QByteArray pattern = root + "/XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return;
        const QByteArray lockPath = pattern + '/' + lockName;
        lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            QDir(QFile::decodeName(pattern)).removeRecursively();
            return;
        }
        // Set last, so an empty path means some step failed and leaves the destructor no folder to
        // remove.
        path = QFile::decodeName(pattern);
    }
    ~Instance()
    {
        // Removed while the lock is still held, so no sweep takes the folder at the same time.
        if (!path.isEmpty())
            QDir(path).removeRecursively();
        if (lock >= 0)
            ::close(lock);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
};

// Whether no instance holds the folder's lock; the lock is taken (and kept
// until `held` closes) so that nothing can start using it meanwhile.
bool abandoned(const QString& folder, int& held)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat status { };
    // lstat() does not follow links, so a link to a folder is refused here.
    if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return false;
    held = ::open((name + '/' + lockName).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // Without a lock file, a folder changed 4000 seconds ago is abandoned and one changed 600
    // seconds ago is not.
    if (held < 0)
        return errno == ENOENT && std::abs(QDateTime::currentSecsSinceEpoch() - status.st_mtime) > unlockedGraceSeconds;
    // A flock belongs to the opened file, so this fails for this process's own folder too.
    return ::flock(held, LOCK_EX | LOCK_NB) == 0;
}

}

QString rootPath() { return AppFolders::cachesPath() + QStringLiteral("/scratch"); }

QString path()
{
    static Instance instance;
    return instance.path;
}

void sweep(const QString& root)
{
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString folder = root + u'/' + name;
        int held = -1;
        if (abandoned(folder, held))
            QDir(folder).removeRecursively();
        if (held >= 0)
            ::close(held);
    }
}

}
