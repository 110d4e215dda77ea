/*
 * Checks how parsed diff lines and review records become the model behind the diff view. Lines are
 * cut into one block per file, and rows and comments both get an anchor of the form
 * path#side#line, which is how a comment finds its row. Comments are then grouped by thread, and
 * DiffViewModel::build joins these steps and also works out file positions and the anchors still
 * open.
 */
#include "diff_fixture.h"

#include "pulls/diff/diff_anchor.h"
#include "pulls/diff/diff_view_model.h"

#include <gtest/gtest.h>

using namespace diff_fixture;

namespace {
// Its own names, apart from the files compiled with it.
namespace diff_view_model_test {

// Packs id, path and row count into one text per block, so a whole list can be compared at once:
// "0:a.c:12" is block 0, a.c, with 12 rows.
QStringList paths(const QList<DiffFileBlock>& blocks)
{
    QStringList out;
    for (const DiffFileBlock& b : blocks)
        out << QStringLiteral("%1:%2:%3").arg(b.id).arg(b.path).arg(b.rows.size());
    return out;
}

TEST(DiffFileBlocks, CutTheDiffAtFileLines)
{
    EXPECT_EQ(paths(diffFileBlocks(twoFiles())), (QStringList{"0:a.c:12", "1:b.txt:2"}));
    EXPECT_TRUE(diffFileBlocks({}).isEmpty());
    EXPECT_TRUE(diffAnchors({}).isEmpty());
    EXPECT_FALSE(hasSeveralFiles(diffFileBlocks(fileOfRows("one.c", 2))));
    EXPECT_TRUE(hasSeveralFiles(diffFileBlocks(twoFiles())));
}

TEST(DiffFileBlocks, StrayLinesBeforeTheFirstFileFormBlockZeroWithoutAPath)
{
    // An added line with new number 3 and no file line before it. Its path is empty, so its anchor
    // begins directly with the separator: #RIGHT#3.
    QList<DiffLine> lines{DiffLine{"add", 0, 3, "stray"}};
    lines += fileOfRows("x.c", 1);
    const QList<DiffFileBlock> blocks = diffFileBlocks(lines);
    EXPECT_EQ(paths(blocks), (QStringList{"0::1", "1:x.c:2"}));
    EXPECT_TRUE(diffAnchors(lines).contains("#RIGHT#3"));
    // One named file only: the stray block does not count.
    EXPECT_FALSE(hasSeveralFiles(blocks));
}

TEST(DiffAnchors, NameDeletedLinesByOldAndOthersByNewNumber)
{
    const QSet<QString> anchors = diffAnchors(twoFiles());
    for (const char* expected : {"a.c#RIGHT#10", "a.c#LEFT#11", "a.c#LEFT#12", "a.c#RIGHT#11", "a.c#RIGHT#13",
             "a.c#RIGHT#14", "a.c#RIGHT#41", "a.c#LEFT#41", "a.c#RIGHT#42", "b.txt#RIGHT#1"})
        EXPECT_TRUE(anchors.contains(QString::fromLatin1(expected))) << expected;
    EXPECT_EQ(anchors.size(), 11);
    EXPECT_FALSE(anchors.contains("a.c#LEFT#10")); // a context line takes its new number only
}

struct AnchorCase {
    const char* name;
    GHReviewComment comment;
    const char* anchor;
};

class CommentAnchor : public testing::TestWithParam<AnchorCase> { };

TEST_P(CommentAnchor, IsBuiltFromSideAndLine)
{
    EXPECT_EQ(commentAnchor(GetParam().comment), QString::fromLatin1(GetParam().anchor));
}

// A missing side means RIGHT. The current line wins over the original one (3 over 9), the original
// is used when there is no current line, and 0 stands in when both are missing. The last argument
// turns the case name into the test name, so names must be unique and may hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Comments, CommentAnchor,
    testing::Values(AnchorCase{"noSide", comment(1, "a.c", 14), "a.c#RIGHT#14"},
        AnchorCase{"left", comment(1, "a.c", 12, QString("LEFT")), "a.c#LEFT#12"},
        AnchorCase{"originalLine", comment(1, "a.c", std::nullopt, QString("RIGHT"), 7), "a.c#RIGHT#7"},
        AnchorCase{"noLine", comment(1, "a.c", std::nullopt), "a.c#RIGHT#0"},
        AnchorCase{"lineWins", comment(1, "a.c", 3, std::nullopt, 9), "a.c#RIGHT#3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommentGroups, FollowThreadsAndKeepStrayCommentsApart)
{
    // 1 and 3 share thread T; 2 belongs to no thread; 4 is listed by two
    // threads and so belongs to the later one.
    const QList<GHReviewComment> comments{
        comment(1, "a.c", 13), comment(2, "a.c", 13), comment(3, "a.c", 13), comment(4, "a.c", 13)};
    // Comment 4 is entered for T and then again for U, which replaces the first entry. T keeps 1
    // and 3, and the groups come out in the order of their first comments: T, c2, U.
    const ThreadMap map = threadMap({thread("T", {1, 3, 4}), thread("U", {4})});
    const QList<CommentGroup> groups = threadGroups(comments, map);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].id, "T");
    EXPECT_EQ(groups[0].comments.size(), 2);
    EXPECT_EQ(groups[0].comments[1].id, 3);
    // A group without a thread is named c plus the comment's id.
    EXPECT_EQ(groups[1].id, "c2");
    EXPECT_FALSE(groups[1].thread);
    EXPECT_EQ(groups[2].id, "U");
}

TEST(CommentGroups, AStrayCommentNeverTakesInAThreadOfTheSameId)
{
    // Comment 2 has no thread, so its group is named c2, the very id of the thread that holds
    // comment 3. Matching groups by id alone would merge the two.
    const QList<GHReviewComment> comments{comment(2, "a.c", 13), comment(3, "a.c", 13)};
    const QList<CommentGroup> groups = threadGroups(comments, threadMap({thread("c2", {3})}));
    ASSERT_EQ(groups.size(), 2);
    EXPECT_FALSE(groups[0].thread);
    EXPECT_EQ(groups[1].thread->id, "c2");
    EXPECT_EQ(groups[1].comments.size(), 1);
}

TEST(DiffViewModel, PlacesCommentsAndPendingAtRowsAndNumbersPositions)
{
    PendingComment pending;
    pending.path = "b.txt";
    pending.line = 1;
    pending.side = "RIGHT";
    // Comment 1 sits in a resolved thread, 2 has only an original line, 3 names a file outside the
    // diff and 4 a line outside it.
    const DiffViewModel model = DiffViewModel::build({twoFiles(),
        {comment(1, "a.c", 12, QString("LEFT")), comment(2, "a.c", std::nullopt, std::nullopt, 14),
            comment(3, "gone.c", 1), comment(4, "a.c", 99)},
        {thread("T", {1}, true)}, {pending}});
    EXPECT_EQ(model.rowAnchors[0][0], QString()); // the hunk row
    EXPECT_EQ(model.rowAnchors[0][2], "a.c#LEFT#11");
    // Positions count file lines as well as rows: a.c is at 0, its 12 rows take 1 to 12, and b.txt
    // follows at 13.
    EXPECT_EQ(model.filePositions, (QList<int>{0, 13}));
    EXPECT_EQ(model.groupsAt("a.c#LEFT#12").first().id, "T");
    EXPECT_EQ(model.groupsAt("a.c#RIGHT#14").first().id, "c2");
    EXPECT_EQ(model.pendingAt("b.txt#RIGHT#1").size(), 1);
    // Resolved threads are no stops; comments of no thread always are.
    EXPECT_EQ(model.openAnchors, (QSet<QString>{"a.c#RIGHT#14", "gone.c#RIGHT#1", "a.c#RIGHT#99"}));
}

TEST(DiffFileBlocks, CountAddedAndDeletedRows)
{
    const QList<DiffFileBlock> blocks = diffFileBlocks(twoFiles());
    // The added rows are three in the first hunk and one in the second; the deleted rows are two
    // and one. Hunk and context rows count for neither.
    EXPECT_EQ(addedLineCount(blocks[0].rows), 4);
    EXPECT_EQ(deletedLineCount(blocks[0].rows), 3);
    EXPECT_EQ(addedLineCount(blocks[1].rows), 1);
}

struct GeneratedCase {
    const char* path;
    bool generated;
};

class GeneratedFile : public testing::TestWithParam<GeneratedCase> { };

TEST_P(GeneratedFile, IsToldByNameAndFolder)
{
    EXPECT_EQ(isGeneratedFile(QString::fromLatin1(GetParam().path)), GetParam().generated) << GetParam().path;
}

// Folders match as whole names and without regard to case: web/Dist counts, but src/vendors is not
// vendor and the file dist.js is not in a dist folder. An ending must be the last one, so
// notes.map.txt is an ordinary file. Lock files are told by their full name in whatever folder
// they lie, while package.json is written by hand.
INSTANTIATE_TEST_SUITE_P(Paths, GeneratedFile,
    testing::Values(GeneratedCase{"web/Dist/app.js", true}, GeneratedCase{"dist.js", false},
        GeneratedCase{"crates/x/Cargo.lock", true}, GeneratedCase{"notes.map.txt", false},
        GeneratedCase{"app.min.js", true}, GeneratedCase{"ui/__snapshots__/a.snap", true},
        GeneratedCase{"vendor/lib.c", true}, GeneratedCase{"src/vendors/lib.c", false},
        GeneratedCase{"node_modules/x/index.js", true}, GeneratedCase{"go.sum", true},
        GeneratedCase{"package.json", false}));

} // namespace diff_view_model_test
} // namespace
