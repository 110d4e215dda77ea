/*
 * Pins down how long texts and paths are cut to a number of visible characters, the ellipsis
 * included. Paths lose leading folders first, and a last component that is too long by itself is
 * cut in the middle, so the path tests build on the rule of the first one.
 */
#include "core/text_shortening.h"

#include "core/character_count.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace text_shortening_test {

// One row of a table: the limit, the input and the result, both as UTF-8.
struct Cut {
    int max;
    const char* text;
    const char* expected;
};

QString u(const char* text) { return QString::fromUtf8(text); }

TEST(TruncateMiddle, KeepsThreeFifthsFromTheStart)
{
    // The ellipsis takes one place and the start gets three fifths of the rest, rounded down. For
    // 10 that is 9 left, 5 in front and 4 behind. Limits of 4 and 0 leave the text whole.
    const Cut cases[] = {
        {10, "abcdefghijklmnop", "abcde…mnop"},
        {4, "abcdefgh", "abcdefgh"},
        {5, "abcdef", "ab…ef"},
        {6, "abcdef", "abcdef"},
        {0, "abcdef", "abcdef"},
    };
    for (const Cut& c : cases)
        EXPECT_EQ(truncateMiddle(c.max, u(c.text)), u(c.expected)) << c.max << " " << c.text;
}

TEST(TruncatePath, DropsLeadingComponentsBehindAnEllipsis)
{
    // At 9, "…/cdefghij" would need 10 places, so the bare 8-character name is used; at 12,
    // "…/b/cdefghij" just fits.
    const Cut cases[] = {
        {28, "Sources/App/Features/Settings/SettingsView", "…/Settings/SettingsView"},
        {18, "feature/very-long-branch-name-here", "very-long-…me-here"},
        {10, "averyverylongname", "avery…name"},
        {4, "averyverylongname", "averyverylongname"},
        {60, "short/path", "short/path"},
        {10, "/usr/lib/x.so", "…/lib/x.so"},
        {9, "a//b/cdefghij", "cdefghij"},
        {12, "a//b/cdefghij", "…/b/cdefghij"},
    };
    for (const Cut& c : cases)
        EXPECT_EQ(truncatePath(c.max, u(c.text)), u(c.expected)) << c.max << " " << c.text;
}

TEST(TruncatePath, APathEndingInASlashKeepsItsLastFolder)
{
    // The closing slash counts as part of the folder: "sources/" takes 8 places, and at 7 the cut
    // is 3 + 1 + 3 with the slash kept.
    EXPECT_EQ(truncatePath(12, u("projects/src/sources/")), u("…/sources/"));
    EXPECT_EQ(truncatePath(8, u("projects/sources/")), u("sources/"));
    EXPECT_EQ(truncatePath(7, u("projects/a-long-folder/")), u("a-l…er/"));
}

TEST(ShortenPath, PrefersTheLastComponent)
{
    // README stands alone though "…/docs/README" is short too, while the very short a.c gets
    // folders in front. The long name comes out as 16 + 1 + 11 = 28 characters.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"src/ui/kit/grain_test.cp", "src/ui/kit/grain_test.cp"},
        {"/home/projects/app/docs/README", "README"},
        {"/home/projects/application/sources/lib/a.c", "…/sources/lib/a.c"},
        {"/home/projects/a/abcdefghijklmnopqrstuvwxyz0123456789ABCD", "abcdefghijklmnop…3456789ABCD"},
        {"//////////////////////////", "//////////////////////////"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortenPath(u(c.path)), u(c.expected)) << c.path;
}

TEST(Shortening, CountsWhatTheReaderSeesAndNeverSplitsIt)
{
    // "é" written as e and a combining accent, and a family emoji of seven code points.
    const QString accented = u("cafe\u0301");
    const QString family = u("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    EXPECT_EQ(characterCount(accented), 4);
    EXPECT_EQ(characterCount(family), 1);
    EXPECT_EQ(truncateMiddle(5, accented + accented), u("ca…") + u("fe\u0301"));
    const QString name = family + u("abcdefgh") + family;
    // Ten visible characters cut to six: three in front, the ellipsis, two behind, with each
    // family counted as one.
    EXPECT_EQ(truncateMiddle(6, name), family + u("ab…h") + family);
    EXPECT_EQ(truncatePath(4, u("dir/") + accented), accented);
}

} // namespace text_shortening_test
} // namespace
