#include "github/github_downloads.h"

#include "github/api_transport.h"
#include "github/github.h"
#include "github/github_error.h"
#include "github/http_reason.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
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
    return QStringLiteral("repos/%1/actions/%2/%3/%4")
        .arg(fullName, QLatin1String(kind), QString::number(id), QLatin1String(last));
}

// Streams the reply of a GET into the file. The file must be open.
QCoro::Task<HttpExchange> download(GitHub gh, QString path, QFile& file)
{
    const GitHub::Request request = gh.build("GET", path);
    HttpExchange reply = co_await ApiTransport::exchange(
        request.request, request.method, std::nullopt, gh.cancellation,
        [&file](const QByteArray& data) { return file.write(data) == data.size(); });
    if (reply.sinkStopped || !file.flush())
        throw DownloadFileError(QStringLiteral("The download couldn't be written to disk: %1").arg(file.errorString()));
    file.close();
    co_return reply;
}

QString openDownloadFile(QFile& file)
{
    file.setFileName(downloadFolder() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces)
                     + QStringLiteral(".part"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DownloadFileError(QStringLiteral("The download couldn't be started: %1").arg(file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.fileName();
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

QCoro::Task<QString> downloadArtifactFile(GitHub gh, QString fullName, qint64 artifactId)
{
    QFile file;
    FileRemover remover{openDownloadFile(file)};
    const HttpExchange reply = co_await download(gh, downloadPath(fullName, "artifacts", artifactId, "zip"), file);
    if (!isSuccess(reply.status))
        throw GitHubError::http(reply.status, reply.status == 410 ? QStringLiteral("the artifact expired")
                                                                   : httpReasonPhrase(reply.status));
    const QString saved = downloadFolder() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral(".zip");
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
    if (reply.status == 404 || reply.status == 410)
        throw GitHubError::http(reply.status, QStringLiteral("log expired"));
    if (!isSuccess(reply.status))
        throw GitHubError::http(reply.status, httpReasonPhrase(reply.status));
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
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quillmore-downloads-XXXXXX"));
    if (!folder.isValid())
        throw DownloadFileError(QStringLiteral("The download folder couldn't be made: %1").arg(folder.errorString()));
    // mkdtemp makes it owner-only already; say so explicitly all the same.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder.path();
}

QString readLogTail(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DownloadFileError(QStringLiteral("The log couldn't be read: %1").arg(file.errorString()));
    const qint64 size = file.size();
    const qint64 skipped = std::max<qint64>(size - limit, 0);
    if (skipped > 0 && !file.seek(skipped))
        throw DownloadFileError(QStringLiteral("The log couldn't be read: %1").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw DownloadFileError(QStringLiteral("The log couldn't be read: %1").arg(file.errorString()));
    QString text = QString::fromUtf8(bytes);
    if (skipped == 0)
        return text;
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
