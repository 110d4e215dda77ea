/*
 * Tests the cases in order of rank, so the review tab without a review falls through to the shown
 * change's diff or the clean card.
 */
#include "changes/changes_pane.h"

ChangesPane changesPane(bool hasChanges, bool loaded, ChangesTab tab, bool hasReview, const QString& shownChange)
{
    using Kind = ChangesPane::Kind;
    if (!hasChanges && loaded && tab != ChangesTab::review)
        return {Kind::clean, {}};
    if (tab == ChangesTab::review && hasReview)
        return {Kind::review, {}};
    if (tab == ChangesTab::all)
        return {Kind::all, {}};
    if (!shownChange.isEmpty())
        return {Kind::file, shownChange};
    return {Kind::clean, {}};
}
