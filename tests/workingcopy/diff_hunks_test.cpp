/*
 * Checks how the text of a git diff is split into its head lines and hunks, how binary diffs are
 * recognised from the head, and how one hunk is joined with the head into a patch of its own. The
 * split and patch tests share twoHunks, so its line counts matter to both.
 */
#include "workingcopy/diff_hunks.h"

#include <gtest/gtest.h>

namespace {
namespace diff_hunks_test {

// Four head lines and two hunks. The first hunk also holds an empty line, which is dropped, and a
// line ending in CRLF, which keeps its carriage return.
const QString twoHunks = QStringLiteral("diff --git a/f.txt b/f.txt\n"
                                        "index 1..2 100644\n"
                                        "--- a/f.txt\n"
                                        "+++ b/f.txt\n"
                                        "@@ -1,2 +1,2 @@\n"
                                        "-one\n"
                                        "+ONE\n"
                                        "\n"
                                        " two\r\n"
                                        "@@ -9 +9 @@\n"
                                        "-nine\n"
                                        "+NINE\n");

TEST(DiffHunks, SplitsHeadAndHunksDroppingEmptyLines)
{
    const DiffHunks split = diffHunks(twoHunks);
    EXPECT_EQ(split.head.size(), 4);
    ASSERT_EQ(split.hunks.size(), 2);
    EXPECT_EQ(split.hunks[0],
        (QStringList{QStringLiteral("@@ -1,2 +1,2 @@"), QStringLiteral("-one"), QStringLiteral("+ONE"),
            QStringLiteral(" two\r")}));
    EXPECT_EQ(split.hunks[1].last(), u"+NINE");
}

TEST(DiffHunks, TextWithoutHunkLinesIsAllHead)
{
    const DiffHunks binary = diffHunks(
        QStringLiteral("diff --git a/p.png b/p.png\nindex 1..2 100644\nBinary files a/p.png and b/p.png differ\n"));
    EXPECT_TRUE(binary.hunks.isEmpty());
    EXPECT_TRUE(isBinaryDiff(binary.head));
    EXPECT_TRUE(isBinaryDiff({QStringLiteral("GIT binary patch")}));
    // Neither counts: the first differs in its capital letter, and the second has a space before
    // the words.
    EXPECT_FALSE(isBinaryDiff({QStringLiteral("binary files differ"), QStringLiteral(" GIT binary patch")}));
    EXPECT_FALSE(isBinaryDiff({}));
}

TEST(HunkPatch, HeadAndOneHunkEndingInALineFeed)
{
    const DiffHunks split = diffHunks(twoHunks);
    // Hunks count from 0, so 1 is the second; with two hunks, 2 and -1 are out of range and give
    // nullopt.
    EXPECT_EQ(hunkPatch(1, split.head, split.hunks),
        QStringLiteral("diff --git a/f.txt b/f.txt\nindex 1..2 100644\n--- a/f.txt\n+++ b/f.txt\n"
                       "@@ -9 +9 @@\n-nine\n+NINE\n"));
    EXPECT_EQ(hunkPatch(2, split.head, split.hunks), std::nullopt);
    EXPECT_EQ(hunkPatch(-1, split.head, split.hunks), std::nullopt);
    // Text that starts at a hunk line has no head to apply it with.
    const DiffHunks headless = diffHunks(QStringLiteral("@@ -1 +1 @@\n-a\n+b\n"));
    EXPECT_EQ(hunkPatch(0, headless.head, headless.hunks), std::nullopt);
}

}
}
