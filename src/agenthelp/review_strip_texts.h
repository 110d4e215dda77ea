#pragma once

#include "agenthelp/review_draft_job.h"

#include <QString>
#include <QStringList>

#include <optional>

// The words of a review draft's strip on its pull request's page. Pure.
namespace ReviewStripTexts {

// "Claude Code is drafting your review of #12" (automatic) or "… a review of #12".
QString running(const ReviewDraftJob& job, qint64 number);
// The running row's hints, longest first: the first that fits is shown, the
// last also when none does.
QStringList runningHints();
// "Claude Code drafted 2 comments for you", "… found nothing to comment on".
QString outcome(const ReviewDraftJob& job, int comments);
// What to do next, by the number of comments.
QString hint(int comments);
// "$1.50"; none for a cost of 0 or less.
std::optional<QString> cost(double dollars);

}

// "m:ss" of whole seconds (cut toward zero, a negative interval counts as 0);
// the minutes have no upper limit: 75 minutes read "75:00".
QString elapsedText(double seconds);
