/*
 * Prepares and writes a request on the command's side: it works out the repository from a remote
 * address, makes the folder private and puts the request there as a file. prepareRequestsFolder
 * has to succeed first, since writeCommandRequest doesn't create the folder. For these two, none
 * means success and a string is the failure to show; for repoNamedByRemote, none means no
 * repository was recognised.
 */
#include "desktop/command_request_file.h"

#include "github/repo_name.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads errno, so it has to run before another call that can overwrite it.
QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

}

std::optional<QString> repoNamedByRemote(const QString& remoteUrl)
{
    QString path = remoteUrl.trimmed();
    if (path.contains(QLatin1String("://"))) {
        const QUrl url(path, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            return std::nullopt;
        path = url.path();
    } else {
        // scp-like: "user@host:owner/name".
        const qsizetype colon = path.indexOf(u':');
        // The colon has to come before the first slash: "git@host:o/n" passes, while "/srv/o/n"
        // and "./a:b/c" are local paths and give none.
        if (colon <= 0 || path.left(colon).contains(u'/'))
            return std::nullopt;
        path = path.mid(colon + 1);
    }
    // Slashes go first, so that "o/n.git/" loses its ".git" as well.
    while (path.endsWith(u'/'))
        path.chop(1);
    if (path.endsWith(QLatin1String(".git")))
        path.chop(4);
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return std::nullopt;
    const QString fullName = parts.at(parts.size() - 2) + u'/' + parts.last();
    if (!isFullName(fullName))
        return std::nullopt;
    return fullName;
}

std::optional<QString> prepareRequestsFolder(const QString& folder)
{
    const QString parent = QFileInfo(folder).path();
    // Only the parents are made here; the folder itself is left to mkdir, which gives it
    // owner-only mode from the start.
    if (!QDir().mkpath(parent))
        return QStringLiteral("Couldn't make ") + parent + u'.';
    const QByteArray name = QFile::encodeName(folder);
    // An existing entry is no failure yet: the lstat below decides whether it can be used.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("Couldn't make ") + folder + QStringLiteral(": ") + systemReason();
    struct stat status { };
    if (::lstat(name.constData(), &status) != 0)
        return QStringLiteral("Couldn't read ") + folder + QStringLiteral(": ") + systemReason();
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return folder + QStringLiteral(" isn't a folder of yours; remove it and try again.");
    // Tightens a folder that was already there, for example from 0755 to 0700.
    if ((status.st_mode & 0777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return QStringLiteral("Couldn't make ") + folder + QStringLiteral(" private: ") + systemReason();
    return std::nullopt;
}

std::optional<QString> writeCommandRequest(const CommandRequest& request, const QString& id, const QString& folder)
{
    const QString path = QDir(folder).filePath(id + QStringLiteral(".json"));
    // Written whole under a name the application never reads, then linked
    // in: a command killed midway leaves no half request for it to take.
    const QByteArray partial = QFile::encodeName(QDir(folder).filePath(u'.' + id + QStringLiteral(".json.part")));
    const QByteArray bytes = QJsonDocument(encodeJsonValue(request).toObject()).toJson(QJsonDocument::Compact);
    // O_EXCL makes the open fail when the partial name is already taken, even by a link.
    const int fd = ::open(partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return QStringLiteral("Couldn't write ") + path + QStringLiteral(": ") + systemReason();
    qsizetype written = 0;
    while (written < bytes.size()) {
        // One write may take fewer bytes than asked: if 4096 of 10000 go through, the next starts
        // at offset 4096 with 5904 left.
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    bool complete = written == bytes.size();
    // The reason is kept now because close can change errno.
    QString reason = complete ? QString() : systemReason();
    ::close(fd);
    // link, unlike rename, never replaces a file already there.
    if (complete && ::link(partial.constData(), QFile::encodeName(path).constData()) != 0) {
        complete = false;
        reason = systemReason();
    }
    ::unlink(partial.constData());
    if (!complete)
        return QStringLiteral("Couldn't write ") + path + QStringLiteral(": ") + reason;
    // Removing the partial name doesn't touch the request: link gave the same file a second name,
    // and that one remains.
    return std::nullopt;
}
