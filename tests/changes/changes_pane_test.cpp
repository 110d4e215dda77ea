#include "changes/changes_pane.h"

#include <gtest/gtest.h>

namespace {

using Kind = ChangesPane::Kind;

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
    const PaneCase cases[] = {
        {"clean and loaded", false, true, ChangesTab::file, false, "", {Kind::clean, {}}},
        {"clean stays clean on the all tab", false, true, ChangesTab::all, false, "", {Kind::clean, {}}},
        {"clean with a review on the review tab", false, true, ChangesTab::review, true, "", {Kind::review, {}}},
        {"not loaded yet, file tab", false, false, ChangesTab::file, false, "", {Kind::clean, {}}},
        {"not loaded yet, all tab", false, false, ChangesTab::all, false, "", {Kind::all, {}}},
        {"a change on the file tab", true, true, ChangesTab::file, false, "w:a.txt", {Kind::file, QStringLiteral("w:a.txt")}},
        {"the review tab without a review", true, true, ChangesTab::review, false, "s:b", {Kind::file, QStringLiteral("s:b")}},
        {"the review tab with a review", true, true, ChangesTab::review, true, "s:b", {Kind::review, {}}},
        {"the all tab", true, true, ChangesTab::all, true, "s:b", {Kind::all, {}}},
    };
    for (const PaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(changesPane(c.hasChanges, c.loaded, c.tab, c.hasReview, QString::fromUtf8(c.shown)), c.expected);
    }
}

}
