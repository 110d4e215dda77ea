/*
 * Fetches one job's log and turns it into display lines or one sentence about the failure. load
 * starts run as a spawned task; run awaits the download, then the cleaning, and stores the outcome
 * in one go before it signals. m_loading is set before the task starts and cleared when the
 * outcome is stored, so a second load can't overlap the first.
 */
#include "workflows/log_loader.h"

#include "core/spawn.h"
#include "github/github.h"
#include "github/github_downloads.h"
#include "github/github_error.h"
#include "github/network_error.h"
#include "workflows/log_background.h"

namespace {

QString describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const GitHubError& e) {
        return e.description();
    } catch (const NetworkError& e) {
        return e.description();
    } catch (const DownloadFileError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}

LogLoader::LogLoader(QObject* parent)
    : QObject(parent)
{
}

QString LogLoader::problemText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const GitHubError& e) {
        // Only this one message has a sentence of its own; other GitHub errors fall out of the try
        // block and are worded by describe like the rest.
        if (const auto* http = e.as<GitHubError::Http>(); http && http->message == QStringLiteral("log expired"))
            return QStringLiteral("GitHub no longer keeps this log.");
    } catch (...) {
    }
    return QStringLiteral("Couldn't load the log: ") + describe(error);
}

void LogLoader::load(const std::optional<GitHub>& gh, const QString& fullName, qint64 jobId)
{
    if (!gh || m_loading)
        return;
    m_loading = true;
    Q_EMIT changed();
    spawn(run(*gh, fullName, jobId), this, QStringLiteral("loading a job log"));
}

QCoro::Task<> LogLoader::run(GitHub gh, QString fullName, qint64 jobId)
{
    QPointer<LogLoader> self(this);
    std::optional<QStringList> lines;
    std::optional<QString> problem;
    try {
        QString text = co_await gh.jobLog(fullName, jobId);
        if (!self)
            co_return;
        lines = co_await splitLogLinesInBackground(std::move(text));
    } catch (...) {
        problem = problemText(std::current_exception());
    }
    if (!self)
        co_return;
    // One of the two holds a value and the other is empty, so storing both also clears what an
    // earlier load left.
    m_lines = std::move(lines);
    m_problem = std::move(problem);
    m_loading = false;
    Q_EMIT changed();
}
