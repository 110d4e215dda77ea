/*
 * Checks how the diff view folds files, counts viewed ones, steps through threads and files, and
 * highlights a row. Each test builds a DiffViewModel from fixture lines, comments and threads and
 * hands it, with a DiffViewState, to the functions under test. The model stays constant while the
 * state collects toggled paths, the cursor and the flashed anchor, so consecutive calls on one
 * state build on each other. Steps and comment focus return where to scroll, and the tests compare
 * that with what the state kept.
 */
#include "diff_fixture.h"

#include "pulls/diff/diff_view_state.h"

#include <gtest/gtest.h>

using namespace diff_fixture;

namespace {
// Its own names, apart from the files compiled with it.
namespace diff_view_state_test {

DiffViewModel modelOf(
    const QList<DiffLine>& lines, const QList<GHReviewComment>& comments = {}, const QList<ReviewThread>& threads = {})
{
    return DiffViewModel::build({lines, comments, threads, {}});
}

struct FoldCase {
    const char* name;
    QList<DiffLine> lines;
    bool rowsFirst;
    QList<bool> folded; // per block
};

class FoldRule : public testing::TestWithParam<FoldCase> { };

TEST_P(FoldRule, FoldsByDefaultAndFlipsWhenToggled)
{
    const DiffViewModel model = modelOf(GetParam().lines);
    DiffViewState state;
    // The block's id doubles as its index into folded, so a case must list one value per block in
    // model order, the block without a path included.
    for (const DiffFileBlock& block : model.blocks) {
        const bool byDefault = GetParam().folded[block.id];
        EXPECT_EQ(state.isFolded(block, model, GetParam().rowsFirst), byDefault) << block.path.toStdString();
        if (block.path.isEmpty())
            continue;
        // toggled holds departures from the default, not the folded files: the first toggle adds
        // the path whichever way the file started, the second removes it and the default counts
        // again.
        state.toggleFold(block.path);
        EXPECT_EQ(state.isFolded(block, model, GetParam().rowsFirst), !byDefault);
        EXPECT_TRUE(state.toggled.contains(block.path));
        state.toggleFold(block.path);
        EXPECT_FALSE(state.toggled.contains(block.path));
    }
}

// The compact view folds both of two files but leaves a lone one open. In the full view size
// decides: fileOfRows with 399 stays open and with 400 folds, while yarn.lock folds at 3. The
// stray line has no path, so its block 0 stays open beside two folded files.
INSTANTIATE_TEST_SUITE_P(Files, FoldRule,
    testing::Values(FoldCase{"twoFilesCompact", twoFiles(), true, {true, true}},
        FoldCase{"twoFilesFull", twoFiles(), false, {false, false}},
        FoldCase{"oneFileCompact", fileOfRows("a.c", 3), true, {false}},
        FoldCase{"exactly400Rows", fileOfRows("a.c", 399), false, {false}},
        FoldCase{"401Rows", fileOfRows("a.c", 400), false, {true}},
        FoldCase{"generated", fileOfRows("yarn.lock", 3), false, {true}},
        FoldCase{"strayBlockNeverFolds",
            QList<DiffLine>{DiffLine{"add", 0, 1, "x"}} + fileOfRows("a.c", 1) + fileOfRows("b.c", 1), true,
            {false, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ViewedFiles, CountOnlyTheWordViewed)
{
    const DiffViewModel model = modelOf(twoFiles());
    const QMap<QString, QString> viewed{{"a.c", "VIEWED"}, {"b.txt", "DISMISSED"}, {"gone.c", "VIEWED"}};
    EXPECT_TRUE(isViewed(viewed, "a.c"));
    EXPECT_FALSE(isViewed(viewed, "b.txt"));
    EXPECT_FALSE(isViewed(viewed, "c.c"));
    EXPECT_EQ(viewedFileCount(model.blocks, viewed), 1);
}

// Positions: a.c is 0 and its rows 1-12, b.txt 13 and its rows 14-15. Open
// comments sit at a.c's new line 10 (position 2) and old line 41 (11); a
// resolved thread at new line 14 is no stop; b.txt's line 1 (15) holds an
// outdated thread and an open one, so it is a stop.
class Navigation : public testing::Test {
protected:
    DiffViewModel model = modelOf(twoFiles(),
        {comment(1, "a.c", 10), comment(2, "a.c", 41, QString("LEFT")), comment(3, "a.c", 14), comment(4, "b.txt", 1),
            comment(5, "b.txt", 1)},
        {thread("open", {1}), thread("done", {3}, true), thread("old", {4}, false, true), thread("open2", {5})});
    DiffViewState state;

    DiffNavStep go(DiffNav::Kind kind, bool rowsFirst = false) { return followNav(state, model, rowsFirst, kind); }
};

// From the initial cursor -1 the stops are 2, 11 and 15, then 2 again with a toast. The resolved
// thread between 2 and 11 is passed over. Going back from 2 finds no earlier stop and lands on 15,
// again with a toast.
TEST_F(Navigation, StopsAtOpenThreadsAndWrapsWithAToast)
{
    EXPECT_EQ(go(DiffNav::Kind::nextThread), (DiffNavStep{DiffScroll{"a.c", "a.c#RIGHT#10"}, std::nullopt}));
    EXPECT_EQ(state.cursor, 2);
    EXPECT_EQ(state.flashed, "a.c#RIGHT#10");
    EXPECT_EQ(go(DiffNav::Kind::nextThread).scroll->anchor, "a.c#LEFT#41");
    EXPECT_EQ(go(DiffNav::Kind::nextThread).scroll->anchor, "b.txt#RIGHT#1");
    EXPECT_EQ(state.cursor, 15);
    const DiffNavStep wrapped = go(DiffNav::Kind::nextThread);
    EXPECT_EQ(wrapped.scroll->anchor, "a.c#RIGHT#10");
    EXPECT_EQ(wrapped.toast, "Back to the first thread");
    EXPECT_EQ(go(DiffNav::Kind::previousThread).toast, "Back to the last thread");
    EXPECT_EQ(state.cursor, 15);
}

TEST_F(Navigation, UnfoldsTheThreadsFileButAFileJumpOnlyInTheCompactView)
{
    const DiffFileBlock& a = model.blocks[0];
    EXPECT_TRUE(state.isFolded(a, model, true));
    go(DiffNav::Kind::nextThread, true);
    EXPECT_FALSE(state.isFolded(a, model, true));

    // In the full view a file jump leaves the chosen fold alone. Going back from cursor -1 reaches
    // the last file without a toast.
    DiffViewState full;
    full.toggleFold("b.txt");
    EXPECT_EQ(followNav(full, model, false, DiffNav::Kind::previousFile),
        (DiffNavStep{DiffScroll{"b.txt", std::nullopt}, std::nullopt}));
    EXPECT_TRUE(full.isFolded(model.blocks[1], model, false));
    EXPECT_EQ(full.cursor, 13);
}

// Both files start folded in the compact view. The jump opens a.c, but yarn.lock is scrolled to
// and stays folded.
TEST(NavigationFiles, WrapSilentlyAndLeaveGeneratedFilesFolded)
{
    const DiffViewModel model = modelOf(fileOfRows("a.c", 2) + fileOfRows("yarn.lock", 2));
    DiffViewState state;
    EXPECT_EQ(followNav(state, model, true, DiffNav::Kind::nextFile).scroll->path, "a.c");
    EXPECT_FALSE(state.isFolded(model.blocks[0], model, true));
    const DiffNavStep lock = followNav(state, model, true, DiffNav::Kind::nextFile);
    EXPECT_EQ(lock.scroll->path, "yarn.lock");
    EXPECT_TRUE(state.isFolded(model.blocks[1], model, true));
    const DiffNavStep wrapped = followNav(state, model, true, DiffNav::Kind::nextFile);
    EXPECT_EQ(wrapped.scroll->path, "a.c");
    EXPECT_FALSE(wrapped.toast);
}

// The one comment belongs to a resolved thread, so there is no stop to move to. A file step in an
// empty model gives neither a scroll nor a toast.
TEST(NavigationThreads, WithoutOpenCommentsSayNoneAndMoveNothing)
{
    const DiffViewModel model = modelOf(twoFiles(), {comment(3, "a.c", 14)}, {thread("done", {3}, true)});
    DiffViewState state;
    EXPECT_EQ(followNav(state, model, false, DiffNav::Kind::nextThread),
        (DiffNavStep{std::nullopt, QString("No unresolved threads")}));
    EXPECT_EQ(state.cursor, -1);
    EXPECT_EQ(followNav(state, modelOf({}), false, DiffNav::Kind::nextFile), DiffNavStep{});
}

// The comment has no thread in the model and still counts as open. Later steps find nothing after
// it and return to the same place with the toast.
TEST(NavigationThreads, ASingleStopWrapsOnEveryLaterStep)
{
    const DiffViewModel model = modelOf(twoFiles(), {comment(1, "b.txt", 1)});
    DiffViewState state;
    EXPECT_FALSE(followNav(state, model, false, DiffNav::Kind::nextThread).toast);
    EXPECT_EQ(followNav(state, model, false, DiffNav::Kind::nextThread).toast, "Back to the first thread");
    EXPECT_EQ(followNav(state, model, false, DiffNav::Kind::nextThread).toast, "Back to the first thread");
}

TEST(FocusComment, UnfoldsItsFileAndHighlightsTheRowWhenThere)
{
    const DiffViewModel model = modelOf(twoFiles());
    DiffViewState state;
    EXPECT_EQ(
        focusComment(state, model, true, comment(1, "a.c", 41, QString("LEFT"))), (DiffScroll{"a.c", "a.c#LEFT#41"}));
    EXPECT_FALSE(state.isFolded(model.blocks[0], model, true));
    EXPECT_EQ(state.flashed, "a.c#LEFT#41");

    DiffViewState other;
    EXPECT_EQ(focusComment(other, model, true, comment(1, "b.txt", 30)), (DiffScroll{"b.txt", std::nullopt}));
    EXPECT_FALSE(other.flashed);
    EXPECT_EQ(focusComment(other, model, true, comment(1, "gone.c", 3)), (DiffScroll{"gone.c", std::nullopt}));
}

// Ending a flash names the anchor it was started for, so a late end of a must not clear b, which
// has replaced it.
TEST(Flash, EndsOnlyWhileItHoldsItsOwnAnchor)
{
    DiffViewState state;
    state.flash("a");
    state.flash("b");
    state.endFlash("a");
    EXPECT_EQ(state.flashed, "b");
    state.endFlash("b");
    EXPECT_FALSE(state.flashed);
}

TEST(ScrollIds, NameFilesRowsAndHunks)
{
    EXPECT_EQ(fileScrollId("a.c"), "file:a.c");
    EXPECT_EQ(lineScrollId("a.c#LEFT#3"), "line:a.c#LEFT#3");
    EXPECT_EQ(hunkScrollId("a.c", 4), "hunk:a.c#4");
}

} // namespace diff_view_state_test
} // namespace
