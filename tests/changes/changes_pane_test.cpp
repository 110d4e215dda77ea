/*
 * Checks as a table of cases which pane changesPane picks from the state of the clone, the open
 * tab and whether there is a review.
 */
#include "changes/changes_pane.h"

#include <gtest/gtest.h>

namespace {

using PaneKind = ChangesPane::Kind;

struct PaneCase {
    const char* name;
    bool hasChanges;
    bool loaded;
    ChangesTab tab;
    bool hasReview;
    const char* shown;
    ChangesPane expected;
};

TEST(ChangesPane, PicksThePaneByStateThenTab)
{
    // A review on the review tab wins even over a clean clone. Next comes clean, which beats the
    // all tab only once the status is loaded. The review tab without a review falls back to the
    // file pane. The shown id is carried only by the file pane: "s:b" is dropped for the review
    // and all panes.
    const PaneCase cases[] = {
        {"clean and loaded", false, true, ChangesTab::file, false, "", {PaneKind::clean, {}}},
        {"clean stays clean on the all tab", false, true, ChangesTab::all, false, "", {PaneKind::clean, {}}},
        {"clean with a review on the review tab", false, true, ChangesTab::review, true, "", {PaneKind::review, {}}},
        {"not loaded yet, file tab", false, false, ChangesTab::file, false, "", {PaneKind::clean, {}}},
        {"not loaded yet, all tab", false, false, ChangesTab::all, false, "", {PaneKind::all, {}}},
        {"a change on the file tab", true, true, ChangesTab::file, false, "w:a.txt",
            {PaneKind::file, QStringLiteral("w:a.txt")}},
        {"the review tab without a review", true, true, ChangesTab::review, false, "s:b",
            {PaneKind::file, QStringLiteral("s:b")}},
        {"the review tab with a review", true, true, ChangesTab::review, true, "s:b", {PaneKind::review, {}}},
        {"the all tab", true, true, ChangesTab::all, true, "s:b", {PaneKind::all, {}}},
    };
    for (const PaneCase& c : cases) {
        // Names the case in a failure message, since all rows share one check.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(changesPane(c.hasChanges, c.loaded, c.tab, c.hasReview, QString::fromUtf8(c.shown)), c.expected);
    }
}

}
