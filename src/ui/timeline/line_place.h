#pragma once

#include "github/gh_review.h"

#include <QList>
#include <QString>

// The texts that name where a line comment sits. Pure; any thread.

// The path as a reader can take it in: up to 48 characters whole, a longer
// one as its first 28 characters, "…" and its last 19.
QString shortCommentPath(const QString& path);

// The shortened path, then ":" and the line (else the original line; nothing
// when the comment has neither).
QString linePlace(const GHReviewComment& comment);

// The summary of a review's comments that the diff shows: "commented on " and
// the first one's place for one comment, "N comments in the code" for more.
// `placed` is not empty.
QString lineSummaryText(const QList<GHReviewComment>& placed);
