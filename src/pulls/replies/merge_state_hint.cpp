/*
 * Picks one sentence by testing the states in turn, from final ones to passing ones; the order
 * decides when several hold.
 */
#include "pulls/replies/merge_state_hint.h"

#include "pulls/replies/next_steps.h"

bool mergeStateHintIsMerged(const Conversation& item, const GHPull& pull) { return item.merged || pull.merged; }

QString mergeStateHint(
    const Conversation& item, const GHRepo& repo, const GHPull& pull, const std::optional<MergeGate>& gate)
{
    const QString& base = pull.base.ref;
    if (mergeStateHintIsMerged(item, pull))
        return QStringLiteral("Merged into ") + base;
    // Tested after merged, because GitHub gives a merged pull request the state closed too.
    if (item.state != QLatin1String("open"))
        return QStringLiteral("Closed without merging");
    if (!hasPushPermission(repo))
        return QStringLiteral("You can't merge in ") + repo.fullName;
    if (pull.draft.value_or(false))
        return QStringLiteral("Draft: not ready to merge");
    // Only a known false counts as a conflict; while GitHub has no answer the value is absent and
    // falls through to the lines below.
    if (pull.mergeable == false)
        return QStringLiteral("Has conflicts with ") + base + QStringLiteral(": resolve them on GitHub");
    if (gate && gate->queued)
        return QStringLiteral("In the merge queue for ") + base + QStringLiteral(" · position ")
            + QString::number(gate->queued->position);
    return QStringLiteral("GitHub is checking whether it can merge…");
}
