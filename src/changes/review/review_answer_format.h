#pragma once

#include "changes/review/self_review.h"

#include <QString>

// The self review's prompt and the reading of the agent's answer: one JSON
// object with "summary", "findings", "files" and "message". Pure; any thread.

// The prompt for reviewing the work on `branchLabel` of `fullName` against
// `against`, read from "changes.diff" in the agent's folder.
QString selfReviewPrompt(const QString& fullName, const QString& branchLabel, const QString& against);

// Reads the object between the first "{" and the last "}" of the answer;
// throws Git::Failure ("The agent's answer wasn't the review it was asked
// for.") when there is none. Entries without a path or a body are skipped,
// and so are paths that leave the clone (absolute, "..", control
// characters); lines past any real file count as the whole file; long texts
// are cut. The cost is 0.
SelfReview::Result parseSelfReviewAnswer(const QString& text);
