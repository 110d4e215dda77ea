/*
 * Checks two functions that shorten comment text to one line: one strips Markdown and HTML and
 * cuts at a character limit, the other condenses a bot's comment to its version change or its
 * coverage. Each table row gives the input and the exact result, and the parameterised tests
 * compare them after decoding the UTF-8 literals. No state is shared between rows.
 */
#include "pulls/diff/bot_comment_summary.h"
#include "pulls/diff/markdown_one_line.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace one_line_texts_test {

struct OneLineCase {
    const char* name;
    const char* text;
    int limit;
    const char* line;
};

class MarkdownOneLine : public testing::TestWithParam<OneLineCase> { };

TEST_P(MarkdownOneLine, GivesOnePlainLine)
{
    EXPECT_EQ(
        markdownOneLine(QString::fromUtf8(GetParam().text), GetParam().limit), QString::fromUtf8(GetParam().line));
}

// The limit excludes the added ellipsis: abcdefghijkl at 5 gives abcde plus the mark. A cut falls
// back to the last space, unless a sentence ends past the middle: at limit 28 the stop at 16 wins
// without a mark, at limit 20 the one at 3 is ignored. A thumb with its skin tone is four UTF-16
// units but one character, so limit 6 keeps both and ok.
INSTANTIATE_TEST_SUITE_P(Texts, MarkdownOneLine,
    testing::Values(
        OneLineCase{"marksAndLinks", "## Title\n\n- see [the docs](https://x.test/a) and **bold** `code`\n> quoted", 90,
            "Title see the docs and bold code quoted"},
        OneLineCase{"fenceAndComment", "before\n```\nlet x = 1\n```\n<!-- hidden -->after", 90, "before after"},
        OneLineCase{"unclosedFence", "before ```let x", 90, "before let x"},
        OneLineCase{"image", "![a cat](cat.png) sits", 90, "a cat sits"},
        OneLineCase{"html", "<p>One <b>two</b></p>", 90, "One two"},
        OneLineCase{"exactlyTheLimit", "abcde fghij", 11, "abcde fghij"},
        OneLineCase{"oneMoreCutsAtTheWord", "abcde fghijk", 11, "abcde…"},
        OneLineCase{"sentenceEndPastTheMiddle", "First part here. Second part follows on", 28, "First part here."},
        OneLineCase{"earlySentenceEndIgnored", "Hi. this is a long sentence that goes on", 20, "Hi. this is a long…"},
        OneLineCase{"noSpaceAtAll", "abcdefghijkl", 5, "abcde…"},
        OneLineCase{"charactersNotCodeUnits", "👍🏽👍🏽 ok fine", 6, "👍🏽👍🏽 ok…"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BotCase {
    const char* name;
    const char* login;
    const char* body;
    std::optional<QString> summary;
};

class BotCommentSummary : public testing::TestWithParam<BotCase> { };

TEST_P(BotCommentSummary, SaysTheVersionsOrTheCoverage)
{
    EXPECT_EQ(
        botCommentSummary(QString::fromUtf8(GetParam().login), QString::fromUtf8(GetParam().body)), GetParam().summary);
}

// The login matters as well as the body: alice's text has the same from and to form and gives
// nothing. A leading v is dropped from versions.
INSTANTIATE_TEST_SUITE_P(Comments, BotCommentSummary,
    testing::Values(
        BotCase{"bump", "dependabot[bot]", "Bumps lodash from 4.17.20 to 4.17.21.", QString("4.17.20 → 4.17.21")},
        BotCase{"backticks", "Renovate-Bot", "Update from `v1.2.0` to `v1.3.0`", QString("1.2.0 → 1.3.0")},
        BotCase{"renovateWithoutVersions", "renovate[bot]", "Configure Renovate", std::nullopt},
        BotCase{"coverage", "codecov[bot]", "Coverage is 84.30% (+0.20%)", QString("coverage 84.30% · +0.20%")},
        BotCase{"coverageOnly", "coveralls", "Coverage 71% on main", QString("coverage 71%")},
        BotCase{"noPercentage", "codecov[bot]", "No report uploaded", std::nullopt},
        BotCase{"person", "alice", "Bumps lodash from 1 to 2", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace one_line_texts_test
} // namespace
