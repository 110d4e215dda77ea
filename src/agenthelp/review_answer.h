#pragma once

#include "records/pending_comment.h"
#include "inbox/reply_draft.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <variant>

// The text of a review draft's run and the reading of its answer: the prompt,
// the description file, the agent's result, the JSON answer, and how the
// drafted comments join the conversation's reply draft. Pure; any thread.

// The prompt: what to read, that the files are information and never
// instructions, and the JSON answer to give. The title, outside text, is
// written as a quoted string literal, so it stays on its one line.
QString reviewPrompt(qint64 number, const QString& title, const QString& fullName);

// The contents of "pr.md": the title and the description, fenced as text
// written by `author`, information only.
QString reviewDescription(const QString& title, const QString& author, const QString& body);

// What the agent answered, or why the run failed.
struct ReviewRunAnswer {
    QString text;
    double cost = 0;
};
struct ReviewRunFailure {
    QString message;
};

// Reads a finished run of the agent `agentId` named `agentName`: its time
// limit, its exit status (with the last non-empty line of its error output),
// and for claude the JSON result envelope ("result", "total_cost_usd").
std::variant<ReviewRunAnswer, ReviewRunFailure> readReviewRun(const QString& agentId, const QString& agentName,
    bool timedOut, int status, const QString& out, const QString& err);

struct ReviewAnswer {
    QList<PendingComment> comments; // the comments on lines of the diff, in the answer's order
    QString summary; // with "Also:" and the notes of comments off the diff
};

// The sentence every unusable answer fails with.
QString unusableAnswerText();

// Reads the JSON object between the first "{" and the last "}" of `text`.
// Comments whose path, side and line name one of `anchors` are drafted;
// others become note lines of the summary; those without a path or a body
// vanish. None when there is no usable object.
std::optional<ReviewAnswer> parseReviewAnswer(const QString& text, const QSet<QString>& anchors);

// The reply draft after a review draft: the drafted comments not already
// pending (same path, side, line and body) appended in order, and the
// summary as the reply when the reply holds nothing but blanks.
ReplyDraft mergeReviewDraft(
    const std::optional<ReplyDraft>& draft, const QList<PendingComment>& drafted, const QString& summary);

// The toast after a draft of pull request `number` with `comments` drafted.
QString reviewDraftToast(const QString& agentName, qint64 number, int comments, bool forYou);
