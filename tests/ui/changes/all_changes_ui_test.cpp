/*
 * Checks the pane that lists the staged and unstaged changes of a working copy together. Each test
 * edits files in the fixture's clone, refreshes the status and opens the pane, then compares its
 * texts and counts or clicks its file buttons. Status and diff texts arrive separately, so the
 * tests wait for both before they rely on the layout.
 */
#include "ui/changes/all_changes.h"

#include "changes/diff_texts_load.h"
#include "model/overlays.h"
#include "support/ui_snapshot.h"
#include "ui/changes/change_count_stat.h"
#include "ui/changes/diff_pane_fixture.h"

namespace {

class AllChangesTest : public DiffPaneFixture {
protected:
    std::unique_ptr<AllChanges> open(int width = 900)
    {
        auto pane = std::make_unique<AllChanges>(*screen, services, nullptr, nullptr);
        pane->resize(width, 640);
        pane->show();
        // Waits for one text per change, so a file that is both staged and unstaged needs two.
        // With no changes, 0 equals 0 and the wait ends at once. EXPECT is used because gtest's
        // ASSERT macros need a function that returns void.
        EXPECT_TRUE(waitUntil([&] {
            return pane->load().texts().size() == copy->status().staged.size() + copy->status().unstaged.size();
        }));
        settleChanges();
        return pane;
    }
};

TEST_F(AllChangesTest, ShowsEveryChangeWithItsCountsAndCards)
{
    write(QStringLiteral("src/app.txt"), "one\nTWO\nthree\n");
    git({QStringLiteral("add"), QStringLiteral("src/app.txt")});
    write(QStringLiteral("src/app.txt"), "one\nTWO\nthree\nfour\n");
    write(QStringLiteral("notes.txt"), "fresh\n");
    QFile::remove(clonePath + QStringLiteral("/README.md"));
    refresh();

    const auto pane = open();
    // The file staged and not staged is two changes, each with its header and card.
    EXPECT_EQ(pane->document()->texts(),
        (QStringList{QStringLiteral("src/app.txt"), QStringLiteral("Lines 1\u20133"), QStringLiteral("notes.txt"),
            QStringLiteral("Line 1"), QStringLiteral("README.md"), QStringLiteral("Line 1 taken out"),
            QStringLiteral("src/app.txt"), QStringLiteral("Lines 1\u20134")}));
    EXPECT_EQ(pane->filesText(), QStringLiteral("4"));
    EXPECT_EQ(pane->statusText(), QStringLiteral("1 in your next commit \u00B7 3 not in it yet"));
    // notes.txt adds one line and README.md loses one; src/app.txt accounts for the other three
    // added and one removed.
    EXPECT_EQ(pane->counts()->adds(), 4);
    EXPECT_EQ(pane->counts()->dels(), 2);
    saveSnapshot(*pane, QStringLiteral("changes"), QStringLiteral("all-changes"));

    setGitWording(true);
    // Git wording puts the command in front, where the first file's name stood before.
    EXPECT_EQ(pane->document()->texts().first(), QStringLiteral("$ git diff HEAD"));
    EXPECT_EQ(pane->statusText(), QStringLiteral("1 staged, 3 not staged"));
}

TEST_F(AllChangesTest, TheFileButtonStagesAndUnstagesTheWholeFile)
{
    write(QStringLiteral("src/app.txt"), "one\nTWO\n");
    refresh();
    const auto pane = open();
    click(*pane->document(), pane->document()->fileButtonArea(0));
    ASSERT_TRUE(waitUntil([&] { return copy->status().unstaged.isEmpty() && !copy->status().staged.isEmpty(); }));
    // The "s:" key marks the staged text. It arrives after the status changes, and the second
    // click needs the button's new place.
    ASSERT_TRUE(waitUntil([&] { return pane->load().texts().contains(QStringLiteral("s:src/app.txt")); }));
    settleChanges();
    click(*pane->document(), pane->document()->fileButtonArea(0));
    ASSERT_TRUE(waitUntil([&] { return copy->status().staged.isEmpty(); }));
    EXPECT_EQ(model.overlays().toast(), std::nullopt);
}

TEST_F(AllChangesTest, ANarrowHeaderDropsTheStatusAndNoChangesShowNoCounts)
{
    const auto empty = open();
    EXPECT_EQ(empty->filesText(), QStringLiteral("0"));
    EXPECT_FALSE(empty->showsStatus());
    EXPECT_FALSE(empty->counts()->isVisible());
    EXPECT_TRUE(empty->document()->texts().isEmpty());

    write(QStringLiteral("src/app.txt"), "one\nTWO\n");
    refresh();
    const auto pane = open(900);
    EXPECT_TRUE(pane->showsStatus());
    // At 330 pixels the status text gives way while the counts stay.
    pane->resize(330, 640);
    settleChanges();
    EXPECT_FALSE(pane->showsStatus());
    EXPECT_TRUE(pane->counts()->isVisible());
}

}
