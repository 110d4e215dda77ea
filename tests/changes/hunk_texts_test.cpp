/*
 * Tests the helpers that turn parsed diff lines into hunk spans, hunk headers and counts of added
 * and removed lines. hunkSpans measures each hunk by the lines it holds, and hunkHeaderText words
 * such a span either as git's @@ line or as plain text. A span is written as old start, old count,
 * new start, new count.
 */
#include "changes/hunk_texts.h"
#include "github/diff_parser.h"

#include <gtest/gtest.h>

namespace {

// A line number of 0 means that the line doesn't exist on that side: an added line has no old
// number, a removed one no new number. The text stays empty because these tests check only kinds
// and numbers.
DiffLine line(QLatin1String kind, qint64 oldLine, qint64 newLine)
{
    return DiffLine{QString(kind), oldLine, newLine, QString()};
}

}

TEST(HunkSpans, CountsTheLinesEachHunkHolds)
{
    const QList<DiffLine> lines = parseDiff(u"diff --git a/f b/f\n--- a/f\n+++ b/f\n"
                                            "@@ -3,3 +3,4 @@ fn main\n a\n-b\n+B\n+C\n c\n"
                                            "@@ -20,2 +21,0 @@\n-x\n-y\n",
        4000);
    EXPECT_EQ(hunkSpans(lines), (QList<HunkSpan>{{3, 3, 3, 4}, {20, 2, 0, 0}}));
}

TEST(HunkSpans, FollowsTheLinesHeldNotTheHeader)
{
    // A hunk cut by the line cap: only the lines that are there count.
    const QList<DiffLine> lines = {line(DiffKind::file, 0, 0), line(DiffKind::hunk, 0, 0), line(DiffKind::add, 0, 1),
        line(DiffKind::add, 0, 2), line(DiffKind::hunk, 0, 0)};
    EXPECT_EQ(hunkSpans(lines), (QList<HunkSpan>{{0, 0, 1, 2}, {0, 0, 0, 0}}));
    // Lines before any hunk header belong to no span.
    EXPECT_TRUE(hunkSpans({line(DiffKind::ctx, 1, 1)}).isEmpty());
}

TEST(HunkHeaderText, SaysTheHunkInBothWordings)
{
    const HunkTitle named = [](qint64 first, qint64 last) -> std::optional<QString> {
        if (first == 40 && last == 44)
            return QStringLiteral("Parse the flags");
        return std::nullopt;
    };
    struct Case {
        const char* name;
        QString context;
        std::optional<HunkSpan> span;
        bool plain;
        HunkTitle title;
        QString expected;
    };
    // Plain wording uses the new side, and the last line is start plus count minus one: 12,7 gives
    // 12 to 18. With no new lines it names the old ones and says "taken out". A span of zeros
    // still needs words, and without a span only the context is left.
    const QList<Case> cases{
        {"git wording with context", QStringLiteral("fn main()"), HunkSpan{12, 7, 12, 8}, false, {},
            QStringLiteral("@@ -12,7 +12,8 @@ fn main()")},
        {"git wording without context", QString(), HunkSpan{12, 7, 12, 8}, false, {},
            QStringLiteral("@@ -12,7 +12,8 @@")},
        {"git wording of a new file", QString(), HunkSpan{0, 0, 1, 3}, false, {}, QStringLiteral("@@ -0,0 +1,3 @@")},
        {"plain range", QStringLiteral("fn main()"), HunkSpan{12, 7, 12, 7}, true, {},
            QStringLiteral("Lines 12\u201318")},
        {"plain single line", QString(), HunkSpan{39, 1, 40, 1}, true, {}, QStringLiteral("Line 40")},
        {"plain titled range", QString(), HunkSpan{40, 3, 40, 5}, true, named, QStringLiteral("Parse the flags")},
        {"plain range the title does not know", QString(), HunkSpan{40, 3, 40, 4}, true, named,
            QStringLiteral("Lines 40\u201343")},
        {"plain removal of lines", QString(), HunkSpan{12, 4, 0, 0}, true, {},
            QStringLiteral("Lines 12\u201315 taken out")},
        {"plain removal of one line", QString(), HunkSpan{12, 1, 0, 0}, true, {}, QStringLiteral("Line 12 taken out")},
        {"plain header cut before its lines", QString(), HunkSpan{}, true, {}, QStringLiteral("Lines not shown")},
        {"no span keeps the context", QStringLiteral("fn main()"), std::nullopt, true, {}, QStringLiteral("fn main()")},
        {"large numbers are not grouped", QString(), HunkSpan{12000, 2, 12000, 2}, true, {},
            QStringLiteral("Lines 12000\u201312001")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hunkHeaderText(c.context, c.span, c.plain, c.title), c.expected) << c.name;
}

TEST(CountLines, CountsAddsAndDels)
{
    const QList<DiffLine> lines = {line(DiffKind::file, 0, 0), line(DiffKind::hunk, 0, 0), line(DiffKind::add, 0, 1),
        line(DiffKind::del, 1, 0), line(DiffKind::del, 2, 0), line(DiffKind::ctx, 3, 2)};
    // Adds come first, then dels; file, hunk and context lines count for neither.
    EXPECT_EQ(countLines(lines), (LineCounts{1, 2}));
    LineCounts total{3, 4};
    total += countLines(lines);
    // The sides add up separately: 3 + 1 and 4 + 2.
    EXPECT_EQ(total, (LineCounts{4, 6}));
}
