#pragma once

#include "github/gh_pull.h"
#include "github/gh_repo.h"
#include "records/conversation.h"
#include "pulls/merge_gate.h"

#include <QString>

#include <optional>

// The one line a loaded pull request that cannot merge right now shows near
// its reply box, when no blocker says more: merged, closed, no right to
// merge, a draft, conflicts, its place in the merge queue, or GitHub still
// checking. The first that holds wins. Pure.
QString mergeStateHint(
    const Conversation& item, const GHRepo& repo, const GHPull& pull, const std::optional<MergeGate>& gate);
// The hint is green for a merged pull request, dark grey otherwise.
bool mergeStateHintIsMerged(const Conversation& item, const GHPull& pull);
