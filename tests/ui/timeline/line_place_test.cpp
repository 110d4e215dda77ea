/*
 * Checks how a review comment's place in the code is put into words, for a single comment and for
 * a group. The helper at() builds comments with just a path and line numbers, which linePlace and
 * lineSummaryText turn into text.
 */
#include "ui/timeline/line_place.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace line_place_test {

GHReviewComment at(const QString& path, std::optional<qint64> line, std::optional<qint64> original = std::nullopt)
{
    GHReviewComment comment;
    comment.path = path;
    comment.line = line;
    comment.originalLine = original;
    return comment;
}

struct PlaceCase {
    const char* name;
    GHReviewComment comment;
    QString place;
};

class LinePlaceTest : public ::testing::TestWithParam<PlaceCase> { };

TEST_P(LinePlaceTest, NamesThePathAndLine) { EXPECT_EQ(linePlace(GetParam().comment), GetParam().place); }

const QString path48 = QString(48, u'a');
// 28 + 2 + 19 = 49 characters, one over the limit. The cut keeps the first 28 and the last 19 and
// puts "…" for the XY between them, which makes 48 again.
const QString path49 =
    QStringLiteral("0123456789012345678901234567") + QStringLiteral("XY") + QStringLiteral("abcdefghijklmnopqrs");

// The current line comes first, then the original one, then the bare path. The limit applies to
// the path alone, so ":1" may follow 48 characters. The array copies path48 and path49 during
// static initialisation, so they must be defined above it.
const PlaceCase placeCases[]{
    {"line", at("src/a.c", 12), "src/a.c:12"},
    {"original line", at("src/a.c", std::nullopt, 9), "src/a.c:9"},
    {"neither", at("src/a.c", std::nullopt), "src/a.c"},
    {"48 characters whole", at(path48, 1), path48 + ":1"},
    {"49 characters cut", at(path49, 3), "0123456789012345678901234567…abcdefghijklmnopqrs:3"},
};
INSTANTIATE_TEST_SUITE_P(Cases, LinePlaceTest, ::testing::ValuesIn(placeCases), CaseName());

TEST(LineSummary, NamesOnePlaceOrCountsSeveral)
{
    EXPECT_EQ(lineSummaryText({at("src/a.c", 12)}), QStringLiteral("commented on src/a.c:12"));
    EXPECT_EQ(lineSummaryText({at("src/a.c", 12), at("src/b.c", 3)}), QStringLiteral("2 comments in the code"));
}

} // namespace line_place_test
} // namespace
