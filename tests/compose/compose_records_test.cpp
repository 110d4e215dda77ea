/*
 * Checks the functions and reply records used to compose a pull request: a label's colour, a
 * suggested title and body, a title made from a branch name, and the decoding of two GitHub
 * replies. The first three are tables whose single test body runs once for each row, so a new case
 * is just a new row. The suggestion table also leans on the branch-title rule, because its rows
 * without exactly one commit take their title from the head branch.
 */
#include "compose/gh_pull_compare.h"
#include "compose/label_color.h"
#include "compose/recent_push_reply.h"
#include "compose/pull_suggestion.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace compose_records_test {

struct ColourCase {
    // Ends the generated test's name, so GoogleTest needs it unique within the table and made of
    // letters, digits or underscores.
    const char* name;
    std::optional<QString> text;
    QColor colour;
};

class LabelColour : public ::testing::TestWithParam<ColourCase> { };

TEST_P(LabelColour, ReadsHexadecimalOrFallsBackToGrey) { EXPECT_EQ(labelColor(GetParam().text), GetParam().colour); }

const QColor grey(138, 138, 134);

// The text is read as a 32-bit hexadecimal number whose low 24 bits give red, green and blue: fff
// is 0x000fff, hence (0, 15, 255), and ff112233 loses its top ff. ffffffff still fits, while
// 100000000 is one more and falls back to grey. One leading sign is accepted, so -0 is black, but
// -1, a # or 0x prefix and a leading blank are refused.
INSTANTIATE_TEST_SUITE_P(Cases, LabelColour,
    ::testing::Values(ColourCase{"red", QStringLiteral("d73a4a"), QColor(215, 58, 74)},
        ColourCase{"upperWhite", QStringLiteral("FFFFFF"), QColor(255, 255, 255)},
        ColourCase{"shortIsANumber", QStringLiteral("fff"), QColor(0, 15, 255)},
        ColourCase{"highBitsIgnored", QStringLiteral("ff112233"), QColor(0x11, 0x22, 0x33)},
        ColourCase{"plusSign", QStringLiteral("+d73a4a"), QColor(215, 58, 74)},
        ColourCase{"numberSign", QStringLiteral("#d73a4a"), grey}, ColourCase{"empty", QString(), grey},
        ColourCase{"absent", std::nullopt, grey}, ColourCase{"notHex", QStringLiteral("zz0000"), grey},
        ColourCase{"tooBig", QStringLiteral("100000000"), grey}, ColourCase{"prefix", QStringLiteral("0xfff"), grey},
        ColourCase{"blank", QStringLiteral(" fff"), grey},
        ColourCase{"largest", QStringLiteral("ffffffff"), QColor(255, 255, 255)},
        ColourCase{"leadingZerosAreNotSignificant", QStringLiteral("0000d73a4a"), QColor(215, 58, 74)},
        ColourCase{"minusZero", QStringLiteral("-0"), QColor(0, 0, 0)},
        ColourCase{"negative", QStringLiteral("-1"), grey}, ColourCase{"signAlone", QStringLiteral("+"), grey},
        ColourCase{"twoSigns", QStringLiteral("+-1"), grey}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets the message alone, so no row's suggestion can depend on another field of the commit.
GHPullCompare::C commit(const QString& message)
{
    GHPullCompare::C c;
    c.commit.message = message;
    return c;
}

struct SuggestionCase {
    const char* name;
    QStringList messages;
    // Gives the title unless there is exactly one commit; then it is ignored, even when that
    // commit's message is empty.
    QString head;
    PullSuggestion offered;
};

class Suggestion : public ::testing::TestWithParam<SuggestionCase> { };

TEST_P(Suggestion, ComesFromTheOneCommitOrTheBranchAndEveryFirstLine)
{
    QList<GHPullCompare::C> commits;
    for (const QString& message : GetParam().messages)
        commits.append(commit(message));
    EXPECT_EQ(PullSuggestion::from(commits, GetParam().head), GetParam().offered);
}

// One commit gives its first line as title and the trimmed rest as body, with inner blank lines
// kept. For two, the head u/fix-a_b becomes "Fix a b" and each first line becomes a list item, so
// "more" is dropped. Qt compares a null and an empty QString as equal, so these rows do not tell
// them apart.
INSTANTIATE_TEST_SUITE_P(Cases, Suggestion,
    ::testing::Values(SuggestionCase{"oneCommitBodyTrimmed", {QStringLiteral("Add search\n\nIt filters by name.\n")},
                          QStringLiteral("x"), {QStringLiteral("Add search"), QStringLiteral("It filters by name.")}},
        SuggestionCase{"oneCommitIndentedBody", {QStringLiteral("Fix the crash\n\n  Details here.\n\n")},
            QStringLiteral("x"), {QStringLiteral("Fix the crash"), QStringLiteral("Details here.")}},
        SuggestionCase{
            "oneLine", {QStringLiteral("One line")}, QStringLiteral("x"), {QStringLiteral("One line"), QString()}},
        SuggestionCase{"oneEmptyMessage", {QString()}, QStringLiteral("topic"), {QString(), QString()}},
        SuggestionCase{"bodyKeepsInnerLines", {QStringLiteral("T\n\nfirst\n\nsecond")}, QStringLiteral("x"),
            {QStringLiteral("T"), QStringLiteral("first\n\nsecond")}},
        SuggestionCase{"twoCommits", {QStringLiteral("Fix A\nmore"), QStringLiteral("Fix B")},
            QStringLiteral("u/fix-a_b"), {QStringLiteral("Fix a b"), QStringLiteral("- Fix A\n- Fix B")}},
        SuggestionCase{"noCommits", {}, QStringLiteral("topic"), {QStringLiteral("Topic"), QString()}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BranchTitleCase {
    const char* name;
    QString branch;
    QString title;
};

class BranchTitle : public ::testing::TestWithParam<BranchTitleCase> { };

TEST_P(BranchTitle, TakesTheLastPieceWithSpacesAndACapital)
{
    EXPECT_EQ(titleFromBranch(GetParam().branch), GetParam().title);
}

// The last piece between slashes that is not empty is used, so a/trailing/ gives Trailing, while
// // has none and comes back whole. Only the first character is upper-cased: in -fix that is
// already a space, so the f stays small. It must be handled as a whole code point, since U+10428
// takes two QChars, and its capital can be longer, as ß becomes SS.
INSTANTIATE_TEST_SUITE_P(Cases, BranchTitle,
    ::testing::Values(
        BranchTitleCase{"nested", QStringLiteral("feature/fix-login_page"), QStringLiteral("Fix login page")},
        BranchTitleCase{"plain", QStringLiteral("release-2"), QStringLiteral("Release 2")},
        BranchTitleCase{"trailingSlash", QStringLiteral("a/trailing/"), QStringLiteral("Trailing")},
        BranchTitleCase{"onlySlashes", QStringLiteral("//"), QStringLiteral("//")},
        BranchTitleCase{"empty", QString(), QString()},
        BranchTitleCase{"restUnchanged", QStringLiteral("x/mIxed-CASE"), QStringLiteral("MIxed CASE")},
        BranchTitleCase{"leadingDash", QStringLiteral("-fix"), QStringLiteral(" fix")},
        BranchTitleCase{"accent", QStringLiteral("éclair"), QStringLiteral("Éclair")},
        BranchTitleCase{"growsWhenUpperCased", QStringLiteral("ßig"), QStringLiteral("SSig")},
        BranchTitleCase{"combiningMark", QStringLiteral("e\u0301te"), QStringLiteral("E\u0301te")},
        BranchTitleCase{"outsideTheBasicPlane", QStringLiteral("\U00010428x"), QStringLiteral("\U00010400x")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComposeReplies, CompareKeepsAbsentFilesApartAndNeedsCommits)
{
    const auto compare =
        decodeJson<GHPullCompare>(R"({"total_commits": 1, "commits": [{"commit": {"message": "m"}}]})");
    EXPECT_EQ(compare.totalCommits, 1);
    // A reply without the files key leaves the optional empty, whereas an empty array gives a list
    // of size 0.
    EXPECT_FALSE(compare.files);
    EXPECT_EQ(decodeJson<GHPullCompare>(R"({"total_commits": 0, "commits": [], "files": []})").files->size(), 0);
    EXPECT_THROW(decodeJson<GHPullCompare>(R"({"total_commits": 1})"), JsonDecodingError);
}

TEST(ComposeReplies, RecentPushReplyReadsNullsAndNeedsTheCount)
{
    const auto reply = decodeJson<RecentPushReply>(
        R"({"repository": {"refs": {"nodes": [{"name": "a", "target": {"oid": "1", "author": {"user": null}},
            "associatedPullRequests": {"totalCount": 0}}, {"name": "tag", "target": {},
            "associatedPullRequests": {"totalCount": 0}}]}}})",
        JsonKeys::fieldNames);
    // These assertions stop the test before an empty optional is dereferenced or a missing node is
    // indexed.
    ASSERT_TRUE(reply.repository);
    ASSERT_TRUE(reply.repository->refs);
    ASSERT_EQ(reply.repository->refs->nodes.size(), 2);
    EXPECT_FALSE(reply.repository->refs->nodes[0].target->author->user);
    // An empty target object still decodes; its oid is simply absent.
    EXPECT_FALSE(reply.repository->refs->nodes[1].target->oid);
    EXPECT_FALSE(decodeJson<RecentPushReply>(R"({"repository": null})", JsonKeys::fieldNames).repository);
    EXPECT_THROW(
        decodeJson<RecentPushReply>(R"({"repository": {"refs": {"nodes": [{"name": "a"}]}}})", JsonKeys::fieldNames),
        JsonDecodingError);
}

} // namespace compose_records_test
} // namespace
