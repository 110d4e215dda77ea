/*
 * Collects the parts that have a value, in display order, and joins them at the end, so an absent
 * part leaves no stray separator.
 */
#include "workflows/run_meta_line.h"

#include "github/gh_workflow_run.h"
#include "workflows/run_times.h"

namespace {

std::optional<QString> statePart(const GHWorkflowRun& run, const QDateTime& now)
{
    if (!run.status)
        return QStringLiteral("queued");
    // When the start time doesn't parse, elapsedText() gives none, and the line of a completed run
    // ends without a state.
    if (*run.status == QLatin1String("completed"))
        return elapsedText(run.runStartedAt.value_or(run.createdAt), run.updatedAt, now);
    if (*run.status == QLatin1String("in_progress"))
        return QStringLiteral("running");
    return run.status;
}

}

QString runMetaLine(const GHWorkflowRun& run, bool withWorkflowName, const QDateTime& now)
{
    QStringList parts;
    const auto add = [&parts](const std::optional<QString>& part) {
        if (part)
            parts.append(*part);
    };
    if (withWorkflowName)
        add(run.name);
    add(run.headBranch);
    add(run.event);
    if (const auto& who = run.triggeringActor ? run.triggeringActor : run.actor)
        parts.append(who->login);
    add(statePart(run, now));
    return parts.join(QStringLiteral(" · "));
}
