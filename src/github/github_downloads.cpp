/*
 * Fetches artifact zips and job logs by streaming the reply into a uniquely named ".part" file in
 * a private folder. Both coroutines open the file, run the exchange, check the status and then
 * either rename the file to its final name or read its tail into memory. They call ApiTransport
 * directly and not GitHub::send, so no hold or ETag cache is involved. FileRemover ties the
 * partial file to the coroutine's scope, which covers throws and abandoned tasks as well as normal
 * returns.
 */
#include "github/github_downloads.h"

#include "github/api_transport.h"
#include "github/github.h"
#include "github/github_error.h"
#include "github/http_reason.h"
#include "platform/scratch_folder.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QUuid>

namespace {

constexpr qint64 logTailLimit = 8 * 1024 * 1024;

// Removes the file when the call ends, whichever way, unless it was kept.
struct FileRemover {
    QString path;
    bool keep = false;
    ~FileRemover()
    {
        if (!keep)
            QFile::remove(path);
    }
};

QString downloadPath(const QString& fullName, const char* kind, qint64 id, const char* last)
{
    // The arguments are filled in together, so a "%2" inside a name isn't taken for a placeholder.
    // Artifact 7 of "o/r" gives "repos/o/r/actions/artifacts/7/zip".
    return QStringLiteral("repos/%1/actions/%2/%3/%4")
        .arg(fullName, QLatin1String(kind), QString::number(id), QLatin1String(last));
}

// Streams the reply of a GET into the file. The file must be open.
QCoro::Task<HttpExchange> download(GitHub gh, QString path, QFile& file)
{
    // The file is held by reference across the await, so it must outlive this task; both callers
    // keep it in their own coroutine frame.
    const GitHub::Request request = gh.build("GET", path);
    HttpExchange reply = co_await ApiTransport::exchange(request.request, request.method, std::nullopt, gh.cancellation,
        [&file](const QByteArray& data) { return file.write(data) == data.size(); });
    // QFile buffers its writes, so a full disk may show up no earlier than in this flush.
    if (reply.sinkStopped || !file.flush())
        throw DownloadFileError(QStringLiteral("The download couldn't be written to disk: %1").arg(file.errorString()));
    file.close();
    co_return reply;
}

QString openDownloadFile(QFile& file)
{
    file.setFileName(downloadFolder() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral(".part"));
    // NewOnly fails when the name already exists, so an existing file is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DownloadFileError(QStringLiteral("The download couldn't be started: %1").arg(file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.fileName();
}

bool isSuccess(int status) { return status >= 200 && status <= 299; }

// A refused download: GitHub's own message when its reply has one, else the
// status's reason phrase, or `expired` in place of either.
GitHubError refusal(const HttpExchange& reply, const std::optional<QString>& expired = std::nullopt)
{
    // The file host answers 403 once the signed address GitHub sent the client to has run out.
    if (reply.status == 403 && reply.url.isValid() && !ApiTransport::isApiOrigin(reply.url))
        return GitHubError::message(QStringLiteral("The download address has expired; try the download again."));
    // Takes precedence over GitHub's message; the callers pass it just for the statuses that mean
    // the item is gone.
    if (expired)
        return GitHubError::http(reply.status, *expired);
    const std::optional<GitHub::Failure> failure = GitHub::Failure::decode(reply.body);
    return GitHubError::http(reply.status, failure ? failure->message : httpReasonPhrase(reply.status));
}

QCoro::Task<QString> downloadArtifactFile(GitHub gh, QString fullName, qint64 artifactId)
{
    QFile file;
    // The remover exists once opening has succeeded, so a failed open leaves it nothing to delete.
    // From here on each way out deletes the file until keep is set.
    FileRemover remover{openDownloadFile(file)};
    const HttpExchange reply = co_await download(gh, downloadPath(fullName, "artifacts", artifactId, "zip"), file);
    if (!isSuccess(reply.status))
        throw refusal(
            reply, reply.status == 410 ? std::optional(QStringLiteral("the artifact expired")) : std::nullopt);
    const QString saved = downloadFolder() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral(".zip");
    // Both names lie in the same folder, so this moves no data between file systems. The ".zip"
    // name therefore appears after the download is complete and its status checked.
    if (!QFile::rename(remover.path, saved))
        throw DownloadFileError(QStringLiteral("The artifact couldn't be saved."));
    remover.keep = true;
    co_return saved;
}

QCoro::Task<QString> downloadJobLog(GitHub gh, QString fullName, qint64 jobId)
{
    QFile file;
    const FileRemover remover{openDownloadFile(file)};
    const HttpExchange reply = co_await download(gh, downloadPath(fullName, "jobs", jobId, "logs"), file);
    if (!isSuccess(reply.status))
        throw refusal(reply,
            reply.status == 404 || reply.status == 410 ? std::optional(QStringLiteral("log expired")) : std::nullopt);
    // The tail is read before the remover is destroyed, so the file is still there; the caller
    // gets the text and no file remains.
    co_return readLogTail(remover.path, logTailLimit);
}

}

DownloadFileError::DownloadFileError(QString description)
    : m_description(std::move(description))
    , m_what(m_description.toUtf8())
{
}

QString downloadFolder()
{
    // In the instance's own folder, which a later start sweeps when a kill left it.
    static const QString folder = [] {
        const QString scratch = ScratchFolder::path();
        const QString path = scratch + QStringLiteral("/downloads");
        // mkpath also succeeds for an existing folder, and the permissions are set in either case.
        // A failure is kept as an empty path, so later calls throw too instead of trying again.
        return !scratch.isEmpty() && QDir().mkpath(path)
                && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
            ? path
            : QString();
    }();
    if (folder.isEmpty())
        throw DownloadFileError(
            QStringLiteral("The download folder couldn't be made in %1.").arg(ScratchFolder::rootPath()));
    return folder;
}

QString readLogTail(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DownloadFileError(QStringLiteral("The log couldn't be read: %1").arg(file.errorString()));
    const qint64 size = file.size();
    // With a limit of 8 MiB, a log of 10 MiB skips 2097152 bytes and one of 3 MiB skips none.
    const qint64 skipped = std::max<qint64>(size - limit, 0);
    if (skipped > 0 && !file.seek(skipped))
        throw DownloadFileError(QStringLiteral("The log couldn't be read: %1").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own; without this check a broken read would pass as a
    // shorter log.
    if (file.error() != QFileDevice::NoError)
        throw DownloadFileError(QStringLiteral("The log couldn't be read: %1").arg(file.errorString()));
    QString text = QString::fromUtf8(bytes);
    if (skipped == 0)
        return text;
    // The seek can land inside a line or even a UTF-8 character, so the text up to the first line
    // break is dropped; a tail without any break is kept whole.
    if (const qsizetype lineBreak = text.indexOf(QLatin1Char('\n')); lineBreak >= 0)
        text.remove(0, lineBreak + 1);
    return QStringLiteral("(The log's first %1 aren't shown.)\n").arg(byteCountText(skipped)) + text;
}

QString byteCountText(qint64 bytes)
{
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);
    // Decimal units in the user's locale: 999 stays "999 bytes", while 2097152 gives "2.1 MB"
    // where the decimal sign is a point.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QCoro::Task<QString> GitHub::downloadArtifact(QString fullName, qint64 artifactId) const
{
    return downloadArtifactFile(*this, std::move(fullName), artifactId);
}

QCoro::Task<QString> GitHub::jobLog(QString fullName, qint64 jobId) const
{
    return downloadJobLog(*this, std::move(fullName), jobId);
}
