#pragma once

#include <QDateTime>
#include <QString>

struct GHWorkflowRun;

// One line about a run, its parts joined by " · ": the workflow's name (only
// with `withWorkflowName`, for a list of all of a repository's runs), the
// branch, the event, who started it (the triggering actor, else the actor),
// then where it stands: "queued" without a status, its time from the start
// of the attempt (else its creation) to its last update (else `now`) once
// completed, "running" while in progress, else the status word. Parts that
// are absent are left out; an empty text is a part. Pure; any thread.
QString runMetaLine(const GHWorkflowRun& run, bool withWorkflowName, const QDateTime& now);
