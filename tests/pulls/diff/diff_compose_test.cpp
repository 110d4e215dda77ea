/*
 * Drives the LineRange functions that choose which diff lines a new review comment covers. The
 * state is one optional DiffCompose, which clicks, widening and narrowing change in place; a run
 * is held as its last line plus an optional first line. Adding the comment turns that state into a
 * PendingComment and clears it. The fixture looks up rows of a small parsed diff, so clicks use
 * the same rows and blocks as the functions under test.
 */
#include "diff_fixture.h"

#include "pulls/diff/diff_compose.h"

#include <gtest/gtest.h>

using namespace diff_fixture;

namespace {
// Its own names, apart from the files compiled with it.
namespace diff_compose_test {

// Rows of a.c in twoFiles(): new-side lines 10-14 and 41-42, old-side
// lines 10-13 and 40-41.
class LineRanges : public testing::Test {
protected:
    QList<DiffFileBlock> blocks = diffFileBlocks(twoFiles());
    std::optional<DiffCompose> composing;

    DiffLine rightRow(qint64 n) const { return row("RIGHT", n); }
    DiffLine leftRow(qint64 n) const { return row("LEFT", n); }
    // Deleted rows are found by their old number and the others by their new one. A context row is
    // thus reachable only through RIGHT: leftRow(11) works, leftRow(10) does not.
    DiffLine row(const QString& side, qint64 n) const
    {
        for (const DiffLine& r : blocks[0].rows) {
            if (side == "LEFT" && r.kind == DiffKind::del && r.oldLine == n)
                return r;
            if (side == "RIGHT" && r.kind != DiffKind::del && r.kind != DiffKind::hunk && r.newLine == n)
                return r;
        }
        // Marks the test as failed but lets it go on with an empty row, since a function that
        // returns a value can't use a fatal assertion.
        ADD_FAILURE() << "no row " << side.toStdString() << n;
        return {};
    }
    // Changes composing in place; the returned text is the reason when a click is refused.
    std::optional<QString> click(const DiffLine& r, bool shift, const QString& path = "a.c")
    {
        return LineRange::click(composing, r, path, shift, blocks);
    }
};

TEST_F(LineRanges, ShiftClicksWidenTheRunAndKeepItWithoutGaps)
{
    click(rightRow(10), false);
    EXPECT_EQ(composing, (DiffCompose{"a.c", "RIGHT", 10, std::nullopt}));
    click(rightRow(12), true);
    EXPECT_EQ(composing, (DiffCompose{"a.c", "RIGHT", 12, 10}));
    click(rightRow(11), true);
    EXPECT_EQ(composing, (DiffCompose{"a.c", "RIGHT", 12, 10}));
    EXPECT_EQ(click(rightRow(41), true), LineRange::notAdjacent);
    EXPECT_EQ(composing, (DiffCompose{"a.c", "RIGHT", 12, 10}));
    // A shift click on the last line of the run drops the first line and leaves 12 alone.
    click(rightRow(12), true);
    EXPECT_EQ(composing, (DiffCompose{"a.c", "RIGHT", 12, std::nullopt}));
}

TEST_F(LineRanges, AShiftClickAboveMovesTheFirstLineUp)
{
    click(rightRow(12), false);
    click(rightRow(14), true);
    click(rightRow(11), true);
    EXPECT_EQ(composing, (DiffCompose{"a.c", "RIGHT", 14, 11}));
}

TEST_F(LineRanges, AnotherSideOrFileStartsAFreshSingleLine)
{
    click(leftRow(11), false);
    EXPECT_EQ(composing, (DiffCompose{"a.c", "LEFT", 11, std::nullopt}));
    // Shift is held, but a run can't cross sides, so the click acts like a plain one.
    click(rightRow(13), true);
    EXPECT_EQ(composing, (DiffCompose{"a.c", "RIGHT", 13, std::nullopt}));
    // Row 0 of b.txt is the hunk row, and row 1 is its single added line.
    click(blocks[1].rows[1], true, "b.txt");
    EXPECT_EQ(composing, (DiffCompose{"b.txt", "RIGHT", 1, std::nullopt}));
}

TEST_F(LineRanges, AShiftClickInAFileNotInTheDiffIsRefused)
{
    // The path matches the open composer, so this is not a fresh start; the refusal comes from
    // there being no block with that path.
    composing = DiffCompose{"gone.c", "RIGHT", 1, std::nullopt};
    EXPECT_EQ(click(rightRow(10), true, "gone.c"), LineRange::notAdjacent);
}

TEST_F(LineRanges, WidenAndNarrowMoveTheFirstLine)
{
    composing = DiffCompose{"a.c", "RIGHT", 20, std::nullopt};
    LineRange::widenUp(composing);
    EXPECT_EQ(composing, (DiffCompose{"a.c", "RIGHT", 20, 19}));
    composing = DiffCompose{"a.c", "RIGHT", 12, 11};
    // Narrowing 11 to 12 leaves one line, held without a first line; narrowing that again changes
    // nothing.
    LineRange::narrow(composing);
    EXPECT_EQ(composing, (DiffCompose{"a.c", "RIGHT", 12, std::nullopt}));
    LineRange::narrow(composing);
    EXPECT_EQ(composing, (DiffCompose{"a.c", "RIGHT", 12, std::nullopt}));
    composing = DiffCompose{"a.c", "RIGHT", 14, 10};
    LineRange::narrow(composing);
    EXPECT_EQ(composing->start, 11);
}

TEST_F(LineRanges, TheLineAboveIsOfferedOnlyWhenItIsInTheFile)
{
    EXPECT_TRUE(LineRange::canWidenUp({"a.c", "RIGHT", 12, 11}, blocks));
    EXPECT_FALSE(LineRange::canWidenUp({"a.c", "RIGHT", 12, 10}, blocks));
    EXPECT_FALSE(LineRange::canWidenUp({"a.c", "RIGHT", 41, std::nullopt}, blocks));
    EXPECT_TRUE(LineRange::canWidenUp({"a.c", "LEFT", 11, std::nullopt}, blocks));
}

TEST(Contiguity, NeedsEveryNumberOfTheRun)
{
    EXPECT_TRUE(LineRange::isContiguous(3, 5, {3, 4, 5, 9}));
    // The 4 is missing. Extra numbers such as the 9 above do no harm, and an empty list fails even
    // for a run of one line.
    EXPECT_FALSE(LineRange::isContiguous(3, 5, {3, 5}));
    EXPECT_FALSE(LineRange::isContiguous(3, 3, {}));
    EXPECT_TRUE(LineRange::isContiguous(9, 9, {9}));
}

TEST(AddComment, AppendsThePendingCommentAndClosesTheComposer)
{
    std::optional<DiffCompose> composing = DiffCompose{"a.c", "RIGHT", 11, 8};
    QList<PendingComment> pending;
    const auto made = LineRange::add(composing, &pending, "needs a test");
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0], *made);
    EXPECT_EQ(pending[0].line, 11);
    EXPECT_EQ(pending[0].startLine, 8);
    EXPECT_EQ(pending[0].side, "RIGHT");
    EXPECT_EQ(pending[0].body, "needs a test");
    EXPECT_FALSE(composing);

    composing = DiffCompose{"a.c", "LEFT", 4, std::nullopt};
    // Without a list there is nowhere to put the comment, so nothing is returned, but the composer
    // closes all the same.
    EXPECT_FALSE(LineRange::add(composing, nullptr, "dropped"));
    EXPECT_FALSE(composing);
}

} // namespace diff_compose_test
} // namespace
