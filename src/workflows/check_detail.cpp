/*
 * Reads one check from GitHub and keeps what there is to show. start() puts followJob() in the
 * task slot; it calls load() once, then sleeps and loads again while an unfinished job is held.
 * load() stores the result and emits changed(). Both are coroutines that may resume after the
 * object is gone or the task is cancelled, so they test for both after each wait before touching a
 * member.
 */
#include "workflows/check_detail.h"

#include "github/github.h"
#include "github/github_error.h"
#include "model/model_clock.h"
#include "model/session.h"

#include <QPointer>
#include <QStringList>

CheckDetail::CheckDetail(Session& session, ModelClock& clock, QString repoFullName, PRCheck check, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_clock(clock)
    , m_repo(std::move(repoFullName))
    , m_check(std::move(check))
{
}

QDateTime CheckDetail::now() const { return m_clock.now(); }

void CheckDetail::start()
{
    m_follow.start([this](Cancellation cancel) { return followJob(cancel); });
}

void CheckDetail::setCheck(const PRCheck& check)
{
    if (check == m_check)
        return;
    m_check = check;
    start();
}

QCoro::Task<> CheckDetail::load(Cancellation cancel)
{
    QPointer<CheckDetail> self(this);
    const std::optional<GitHub> signedIn = m_session.gh();
    const std::optional<GitHub> gh = signedIn ? std::optional(signedIn->cancelledBy(cancel)) : std::nullopt;
    // A copy, because setCheck() can replace m_check while the request is awaited.
    const PRCheck check = m_check;
    if (gh && check.runID) {
        const QString base = QStringLiteral("repos/") + m_repo;
        try {
            if (check.isActions) {
                const QString path = base + QStringLiteral("/actions/jobs/") + QString::number(*check.runID);
                std::optional<GHRunJob> job = co_await gh->get<std::optional<GHRunJob>>(path);
                if (!self || cancel.isCancelled())
                    co_return;
                if (job)
                    m_job = std::move(job);
            } else {
                const QString path = base + QStringLiteral("/check-runs/") + QString::number(*check.runID);
                const std::optional<GHCheckRun> run = co_await gh->get<std::optional<GHCheckRun>>(path);
                if (!self || cancel.isCancelled())
                    co_return;
                if (run)
                    m_output = checkOutputText(run->output, check.title);
            }
            m_problem.reset();
        } catch (...) {
            if (!self || cancel.isCancelled())
                co_return;
            m_problem = QStringLiteral("Couldn't read this check: ") + errorSentence(std::current_exception());
        }
    }
    m_loaded = true;
    Q_EMIT changed();
}

QCoro::Task<> CheckDetail::followJob(Cancellation cancel)
{
    QPointer<CheckDetail> self(this);
    co_await load(cancel);
    // Without a job, as after a first read that failed, the loop ends at once. A later failure
    // keeps the old unfinished job, so the polling goes on.
    while (self && !cancel.isCancelled() && m_job && m_job->status != QLatin1String("completed")) {
        co_await m_clock.sleep(pollMs, this);
        if (!self || cancel.isCancelled())
            co_return;
        co_await load(cancel);
    }
}

QString checkOutputText(const std::optional<GHCheckRun::Output>& output, const std::optional<QString>& title)
{
    if (!output)
        return {};
    QStringList parts;
    for (const std::optional<QString>& part : {output->title, output->summary, output->text}) {
        if (!part)
            continue;
        const QString trimmed = part->trimmed();
        // With the title "Build", an output titled " Build " with the summary "2 warnings" and no
        // text gives just "2 warnings". When the check has no title, nothing is left out for being
        // equal to it.
        if (!trimmed.isEmpty() && trimmed != title)
            parts.append(trimmed);
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString checkSaysNothingLine() { return QStringLiteral("This check didn't write anything more."); }
