#include "platform/atomic_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A save in flight renames its copy within moments of its last write; a copy
// this old was left by a save that was killed.
constexpr qint64 leftoverAgeSeconds = 60;

// The name QSaveFile gives its copy of `target`: the target's name, ".",
// and six random ASCII letters.
bool isCopyName(const QString& name, const QString& target)
{
    constexpr qsizetype randomLength = 6;
    if (name.size() != target.size() + 1 + randomLength || !name.startsWith(target) || name[target.size()] != u'.')
        return false;
    for (qsizetype i = target.size() + 1; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

// Whether a process whose open files this user may see holds the file open.
// When the processes cannot be listed, the answer is yes.
bool isOpenAnywhere(dev_t device, ino_t inode)
{
    DIR* processes = opendir("/proc");
    if (!processes)
        return true;
    bool open = false;
    while (const dirent* process = readdir(processes)) {
        if (process->d_name[0] < '1' || process->d_name[0] > '9')
            continue;
        DIR* files = opendir(("/proc/" + std::string(process->d_name) + "/fd").c_str());
        if (!files)
            continue;
        while (const dirent* file = readdir(files)) {
            struct stat target { };
            if (file->d_name[0] != '.' && fstatat(dirfd(files), file->d_name, &target, 0) == 0
                && target.st_dev == device && target.st_ino == inode) {
                open = true;
                break;
            }
        }
        closedir(files);
        if (open)
            break;
    }
    closedir(processes);
    return open;
}

// Removes the copies that saves of `path` killed between writing and renaming
// left beside it: regular files of this user, named exactly like a copy of
// this file, not written to lately and not open in any process.
void removeLeftovers(const QString& path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QString name = target.fileName();
    const qint64 newest = QDateTime::currentSecsSinceEpoch() - leftoverAgeSeconds;
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& entry : entries) {
        if (!isCopyName(entry, name))
            continue;
        const QByteArray copy = QFile::encodeName(folder.filePath(entry));
        struct stat info { };
        if (lstat(copy.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()
            || info.st_mtime > newest || isOpenAnywhere(info.st_dev, info.st_ino))
            continue;
        unlink(copy.constData());
    }
}

}

namespace AtomicFile {

Outcome write(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return {false, QStringLiteral("Couldn't create the folder %1.").arg(info.absolutePath())};

    removeLeftovers(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, QStringLiteral("Couldn't write %1: %2").arg(path, file.errorString())};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {false, QStringLiteral("Couldn't write %1: %2").arg(path, reason)};
    }
    if (!file.commit())
        return {false, QStringLiteral("Couldn't write %1: %2").arg(path, file.errorString())};
    return {true, {}};
}

}
