#pragma once

#include "changes/review/self_review.h"
#include "process/shell.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class ChildProcess;

// The agent's part of a self review: the diff written as "changes.diff" into
// a private folder of its own (0700, inside the application's private
// temporary folder, named "quillmore-self-review-" and a random part), the
// agent run read-only there with the review prompt and a limit of 600
// seconds, and the folder removed when the run ends, however it ends.
//
// The agent's process is a child of `owner` (it and its group end when the
// owner goes) and is handed to `started` as soon as it runs, so that a stop
// can end it. Throws Git::Failure when the agent has no read-only mode
// ("<name> can't review read only.") or the folder or file cannot be made.
// GUI thread.
QCoro::Task<Shell::Result> runReviewAgent(
    Agent agent, QString diff, QString prompt, QPointer<QObject> owner, std::function<void(ChildProcess*)> started);

// Reads a finished run: past its limit, a failing exit, Claude Code's result
// envelope, then the answer. Throws Git::Failure with the line the review shows.
SelfReview::Result readSelfReviewRun(const Agent& agent, const Shell::Result& run);

// What the agent says a run (also a stopped one) cost so far; 0 when it says nothing.
double reportedCost(const Agent& agent, const QString& output);
