/*
 * Keeps one page of workflow runs, of a whole repository or of one workflow, and reloads it while
 * a run in it is unfinished. followRuns() drives this: it awaits loadRuns(), which stores the
 * outcome and emits changed() at most once per load, then asks anyRunGoing() about the stored runs
 * before it waits and loads again. The free functions word the count, the web link and the titles.
 */
#include "workflows/runs_list.h"

#include "core/property.h"
#include "github/github.h"
#include "github/github_error.h"
#include "github/network_error.h"
#include "model/model_clock.h"
#include "model/session.h"
#include "workflows/run_meta_line.h"

#include <QPointer>
#include <QUrl>

RunsList::RunsList(
    Session& session, ModelClock& clock, GHRepo repo, std::optional<GHWorkflow> workflow, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_clock(clock)
    , m_repo(std::move(repo))
    , m_workflow(std::move(workflow))
{
}

std::optional<QString> RunsList::detail() const
{
    // Keeps a list that hasn't been read yet from showing as "0 runs".
    if (!m_loaded)
        return std::nullopt;
    return runsCountText(m_runs.size());
}

QString RunsList::metaLine(const GHWorkflowRun& run) const
{
    return runMetaLine(run, !m_workflow.has_value(), m_clock.now());
}

QString RunsList::followKey() const
{
    // 0 stands for the list of all workflows, as in "owner/name/0".
    return m_repo.fullName + QLatin1Char('/') + QString::number(m_workflow ? m_workflow->id : 0);
}

QCoro::Task<> RunsList::loadRuns(Cancellation cancel)
{
    const std::optional<GitHub>& client = m_session.gh();
    if (!client)
        co_return;
    QPointer<RunsList> self(this);
    QString path = QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/actions/");
    path += m_workflow ? QStringLiteral("workflows/%1/runs").arg(m_workflow->id) : QStringLiteral("runs");
    const GitHub::Query query{{QStringLiteral("per_page"), QString::number(pageSize)}};
    const GitHub gh = client->cancelledBy(cancel);
    std::optional<QList<GHWorkflowRun>> runs;
    std::optional<QString> problem;
    try {
        auto reply = gh.get<GHWorkflowRuns>(path, query);
        runs = (co_await std::move(reply)).workflowRuns;
    } catch (...) {
        // A cancelled load leaves runs, problem and loaded flag untouched.
        if (cancel.isCancelled() || isCallerCancellation(std::current_exception()))
            co_return;
        problem = errorSentence(std::current_exception());
    }
    if (!self || cancel.isCancelled())
        co_return;
    bool changedNow = false;
    // A failed load keeps the earlier runs beside the new problem; a good one stores an empty
    // problem and so clears the old. With `||` in place of `|=`, the later stores would be skipped
    // after a first change.
    if (runs)
        changedNow |= storeProperty(m_runs, *runs);
    changedNow |= storeProperty(m_problem, problem);
    changedNow |= storeProperty(m_loaded, true);
    if (changedNow)
        Q_EMIT changed();
}

QCoro::Task<> RunsList::followRuns(Cancellation cancel)
{
    QPointer<RunsList> self(this);
    auto first = loadRuns(cancel);
    co_await std::move(first);
    // `self` is tested first because m_runs belongs to an object that may be gone after the wait.
    while (self && !cancel.isCancelled() && anyRunGoing(m_runs)) {
        auto wait = m_clock.sleep(followIntervalMs, this);
        co_await wait;
        if (!self || cancel.isCancelled())
            co_return;
        auto again = loadRuns(cancel);
        co_await std::move(again);
    }
}

QString runsCountText(qsizetype count)
{
    QString text = QString::number(count);
    // A full page may not be all there is, hence the plus.
    if (count == RunsList::pageSize)
        text += QLatin1Char('+');
    text += QStringLiteral(" run");
    if (count != 1)
        text += QLatin1Char('s');
    return text;
}

QString runsWebLink(const GHRepo& repo, const std::optional<GHWorkflow>& workflow)
{
    if (!workflow)
        return repo.htmlUrl + QStringLiteral("/actions");
    // The link takes only the file's name: ".github/workflows/ci.yml" gives "ci.yml".
    const QString file = workflow->path.section(QLatin1Char('/'), -1);
    return repo.htmlUrl + QStringLiteral("/actions/workflows/") + QString::fromLatin1(QUrl::toPercentEncoding(file));
}

QString runTitle(const GHWorkflowRun& run)
{
    if (run.displayTitle)
        return *run.displayTitle;
    if (run.name)
        return *run.name;
    return QStringLiteral("run");
}

bool anyRunGoing(const QList<GHWorkflowRun>& runs)
{
    // A run without a status counts as going; an empty list has none going, which ends the
    // follow-up.
    return std::any_of(
        runs.begin(), runs.end(), [](const GHWorkflowRun& run) { return run.status != QStringLiteral("completed"); });
}
