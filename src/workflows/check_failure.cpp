/*
 * Gathers why a check failed by asking GitHub one thing after another and stopping early when an
 * answer settles it. The annotations come first, since one of them may say that the job wasn't
 * started; after that an Actions job gives its failed step and log, another run its own output.
 * The three request helpers catch their own exceptions, write a warning and return an empty
 * result, so a failed request leaves a gap in the CheckFailure while the later ones still run. A
 * log that fails to load becomes text for the user instead.
 */
#include "workflows/check_failure.h"

#include "github/gh_job.h"
#include "github/github.h"
#include "github/github_error.h"
#include "workflows/log_background.h"

#include <QDebug>

namespace {

// The window size handed to the log cleaner: with the first failure line at index 100 of a long
// log, the excerpt covers indexes 98 to 137.
constexpr int logExcerptLines = 40;

QString runPath(const QString& fullName, const char* middle, qint64 runId)
{
    return QStringLiteral("repos/") + fullName + QLatin1String(middle) + QString::number(runId);
}

constexpr int annotationPageCap = 10;

// Call it from inside a catch block: it takes the error from std::current_exception(), which is
// null anywhere else.
void warn(const char* what, const QString& fullName, qint64 runId)
{
    qWarning().noquote() << QStringLiteral("The %1 of check %2 in %3 didn't load: %4")
                                .arg(QLatin1String(what), QString::number(runId), fullName,
                                    errorSentence(std::current_exception()));
}

// Annotations that can't be read count as none; notices are never kept.
QCoro::Task<QList<GHAnnotation>> keptAnnotations(GitHub gh, QString fullName, qint64 runId)
{
    QList<GHAnnotation> kept;
    try {
        const QString path = runPath(fullName, "/check-runs/", runId) + QStringLiteral("/annotations");
        const QList<GHAnnotation> all = co_await gh.getAllLinked<GHAnnotation>(path, {}, annotationPageCap);
        for (const GHAnnotation& annotation : all)
            if (annotation.annotationLevel != QLatin1String("notice"))
                kept.append(annotation);
    } catch (...) {
        warn("annotations", fullName, runId);
    }
    co_return kept;
}

std::optional<QString> notStartedMessage(const QList<GHAnnotation>& annotations)
{
    for (const GHAnnotation& annotation : annotations) {
        // A missing message becomes empty text, which can't match below.
        const QString message = annotation.message.value_or(QString());
        if (message.toLower().contains(QLatin1String("job was not started")))
            return message;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> failedStep(GitHub gh, QString fullName, qint64 runId)
{
    try {
        // The check run's id doubles as the job id in this path, so loadCheckFailure comes here
        // just for Actions checks.
        const QString path = runPath(fullName, "/actions/jobs/", runId);
        const std::optional<GHJob> job = co_await gh.get<std::optional<GHJob>>(path);
        if (job && job->steps)
            for (const GHJob::Step& step : *job->steps)
                if (step.conclusion == QLatin1String("failure"))
                    co_return step.name;
    } catch (...) {
        warn("job steps", fullName, runId);
    }
    co_return std::nullopt;
}

// Title and summary, the empty ones left out; none when the run can't be read.
QCoro::Task<std::optional<QString>> runSummary(GitHub gh, QString fullName, qint64 runId)
{
    try {
        const QString path = runPath(fullName, "/check-runs/", runId);
        const std::optional<GHCheckRun> run = co_await gh.get<std::optional<GHCheckRun>>(path);
        if (!run)
            co_return std::nullopt;
        QStringList parts;
        if (run->output)
            for (const std::optional<QString>& part : {run->output->title, run->output->summary})
                if (part && !part->isEmpty())
                    parts.append(*part);
        // A run that was read but has neither text gives an empty string; nullopt is kept for a
        // run that couldn't be read.
        co_return parts.join(QStringLiteral("\n\n"));
    } catch (...) {
        warn("summary", fullName, runId);
    }
    co_return std::nullopt;
}

}

QString checkLogNote(const std::exception_ptr& error)
{
    try {
        // Rethrowing is how the type behind an exception_ptr can be examined, so `error` must not
        // be null. Other statuses and other exceptions fall through to the general sentence at the
        // end.
        std::rethrow_exception(error);
    } catch (const GitHubError& e) {
        if (const auto* http = e.as<GitHubError::Http>(); http && (http->status == 404 || http->status == 410))
            return QStringLiteral("GitHub no longer has this log (it keeps them for 90 days by default).");
    } catch (...) {
    }
    return QStringLiteral("Couldn't load the log: ") + errorSentence(error);
}

QCoro::Task<CheckFailure> loadCheckFailure(GitHub gh, QString fullName, qint64 runId, bool isActions)
{
    CheckFailure failure;
    failure.annotations = co_await keptAnnotations(gh, fullName, runId);
    // An assignment on purpose: it stores the message and tests whether there is one. A job that
    // wasn't started has no step or log worth asking for.
    if ((failure.notStarted = notStartedMessage(failure.annotations)))
        co_return failure;
    if (!isActions) {
        failure.summary = co_await runSummary(gh, fullName, runId);
        co_return failure;
    }
    failure.step = co_await failedStep(gh, fullName, runId);
    std::optional<QString> text;
    try {
        text = co_await gh.jobLog(fullName, runId);
    } catch (...) {
        failure.logNote = checkLogNote(std::current_exception());
    }
    // After a failed load `text` is still empty, so the log stays empty and logNote tells why.
    if (text)
        failure.log = co_await cleanCheckLogInBackground(std::move(*text), logExcerptLines);
    co_return failure;
}
