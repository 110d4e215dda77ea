#pragma once

#include "github/github.h"
#include "pulls/merge_gate.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Loads the merge gate of one open pull request: one GraphQL query (merge
// state, reviews, protection rule, queue, the last queue event and the check
// rollup of the last commit) while the REST rules of the base branch load
// beside it, both folded into one MergeGate.
//
// Gives nothing, without a request, when `repo` does not split into a name
// owner and a name (empty pieces dropped), and nothing when GitHub knows no
// such repository or pull request. Throws what the query throws (the
// client's errors, or JsonDecodingError for a reply that lacks a required
// field), always after the rules request was cancelled and has ended. A
// failing rules request counts as no rules and is never reported; a
// protection rule GitHub answered with an error for is `rulesUnread`.
//
// GUI thread only, like the client.
QCoro::Task<std::optional<MergeGate>> loadMergeGate(GitHub gh, QString repo, qint64 number, QString base);

// The query loadMergeGate sends, with the variables "o", "n" and "num".
QString mergeGateQuery();
