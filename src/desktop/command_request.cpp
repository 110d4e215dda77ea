/*
 * Reads a request back from disk, clears out stale ones and builds the composer text for piped
 * output. Loading goes from id to file name, to raw bytes, to decoded fields, and then to the
 * version and age checks; a failure on the way gives none without a reason. The file is unlinked
 * between reading and decoding, so an id works once. Loading and sweeping share one lifetime, but
 * loading judges by the time written inside the request and sweeping by the file's own.
 */
#include "desktop/command_request.h"

#include "github/iso_date.h"
#include "missions/issue_brief.h"
#include "platform/app_folders.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The widest request the command writes: piped output is cut before this.
constexpr qint64 maxRequestBytes = 4 * 1024 * 1024;

QString pathWithTilde(const QString& path, const QString& home)
{
    // The slash is part of the test so that a sibling folder is left alone: with home "/home/ann",
    // "/home/ann/src" becomes "~/src" while "/home/anna/src" stays as it is.
    if (!home.isEmpty() && (path == home || path.startsWith(home + u'/')))
        return u'~' + path.mid(home.size());
    return path;
}

// The file's bytes, opened without following a link and checked on the open
// descriptor, so nothing can swap the file between the check and the read.
std::optional<QByteArray> readOwnFile(const QString& path)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe; the check
    // on the descriptor then refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status { };
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &status) == 0 && !requestFileRefusal(status, ::getuid()) && status.st_size <= maxRequestBytes) {
        QByteArray read;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // Bytes are handed over only at end of file. A read error or the size limit leaves the
            // result empty, so a partial request is never decoded.
            if (n <= 0) {
                if (n == 0)
                    bytes = read;
                break;
            }
            read.append(buffer, n);
            // Checked again while reading, because the file can grow after its size was taken.
            if (read.size() > maxRequestBytes)
                break;
        }
    }
    ::close(fd);
    return bytes;
}

}

QString CommandRequest::askText(const QString& home) const
{
    const QString words = prompt.value_or(QString()).trimmed();
    // Empty input counts as no input, so the text is then the words alone, without a fence.
    if (!input || input->isEmpty())
        return words;
    QString text = words.isEmpty() ? QStringLiteral("Look at this output and fix what's failing.") : words;
    text += QStringLiteral("\n\nOutput from my terminal in ") + pathWithTilde(path, home);
    if (branch)
        text += QStringLiteral(" on ") + *branch;
    const QString fence = fenceFor(*input, u'`');
    return text + QStringLiteral(":\n") + fence + u'\n' + *input + u'\n' + fence;
}

QString commandRequestsFolder() { return AppFolders::applicationSupportPath() + QStringLiteral("/requests"); }

void sweepCommandRequests(const QString& folder, const QDateTime& now)
{
    // Hidden is needed for the names that begin with a dot, and System for links whose target is
    // gone.
    const QStringList names = QDir(folder).entryList(
        {QStringLiteral("*.json"), QStringLiteral(".*.json.part")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        struct stat status { };
        if (::lstat(path.constData(), &status) != 0 || S_ISDIR(status.st_mode))
            continue;
        if (std::abs(now.toSecsSinceEpoch() - qint64(status.st_mtime)) >= commandRequestLifetimeSeconds)
            ::unlink(path.constData());
    }
}

std::optional<QString> requestFileRefusal(const struct stat& status, uid_t uid)
{
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("it is a link");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is not a regular file");
    if (status.st_uid != uid)
        return QStringLiteral("someone else owns it");
    return std::nullopt;
}

std::optional<CommandRequest> loadCommandRequest(const QString& id, const QDateTime& now, const QString& folder)
{
    const QUuid uuid = QUuid::fromString(id);
    if (id.isEmpty() || uuid.isNull())
        return std::nullopt;
    // The name is rebuilt from the parsed UUID, so no slash or dot sequence in the id can lead out
    // of the folder.
    const QString path = QDir(folder).filePath(uuid.toString(QUuid::WithoutBraces).toLower() + QStringLiteral(".json"));
    const std::optional<QByteArray> bytes = readOwnFile(path);
    // unlink removes a link itself, never what it points at.
    ::unlink(QFile::encodeName(path).constData());
    if (!bytes)
        return std::nullopt;
    CommandRequest request;
    try {
        request = decodeJson<CommandRequest>(*bytes, JsonKeys::fieldNames);
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
    if (request.v != 1)
        return std::nullopt;
    const std::optional<QDateTime> created = isoDateParser(request.created);
    // Created at 09:30:00, a request is still taken at 09:31:59 and refused at 09:32:00.
    if (!created || std::abs(created->secsTo(now)) >= commandRequestLifetimeSeconds)
        return std::nullopt;
    return request;
}
