#pragma once

#include "github/diff_line.h"
#include "records/pending_comment.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <variant>

struct Agent;

// What a review draft's agent run brought back.
struct ReviewDraftResult {
    QList<PendingComment> comments;
    QString summary;
    double cost = 0;
};
struct ReviewDraftFailure {
    QString message; // one line, for the job's strip
};

// The pull request as its draft reads it. `diff` is GitHub's whole diff;
// `lines` the parsed (capped) rows that say where a comment may sit.
struct ReviewDraftInput {
    QString diff;
    QList<DiffLine> lines;
    qint64 number = 0;
    QString title;
    QString body;
    QString author;
    QString fullName;
};

// Runs `agent` read-only (readOnlyArgs) in a private folder of its own (0700,
// its files "pr.diff" and "pr.md" 0600) made in the application's scratch
// folder (ScratchFolder) as "quillmore-review-" and a UUID, with a time limit of 600 seconds,
// and reads its answer. The folder is removed on every path before the
// result is handed back. An agent without a read-only mode fails without
// running. The agent's process is a child of `owner`: it and everything it
// started end when the owner goes (the application quitting), the folder
// too, and the draft then fails. Await it from the GUI thread; the files and
// the parse are done on other threads.
QCoro::Task<std::variant<ReviewDraftResult, ReviewDraftFailure>> draftReviewWithAgent(
    Agent agent, ReviewDraftInput input, QPointer<QObject> owner);
