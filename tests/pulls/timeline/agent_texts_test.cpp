/*
 * Checks the texts exchanged with an agent and the labels read back from them. One test builds the
 * prompt for a comment, and another feeds such a prompt to askedLabel, so the prompt's wording and
 * its recognition have to change together. The rest covers line counts at the end of a step and
 * the label of a working copy. Inputs and exact outputs stand in tables, since spaces, line ends
 * and the kind of minus sign matter.
 */
#include "pulls/timeline/agent_texts.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_texts_test {

TEST(AgentTexts, ACommentIsQuotedLineByLineWithEmptyLinesAndCarriageReturnsKept)
{
    struct Case {
        const char* name;
        QString body;
        bool isPullRequest;
        QString expected;
    };
    // The body is split at line feeds alone. "a\r\nb\r\n" gives "a\r", "b\r" and an empty rest,
    // hence three quoted lines, the last of them just "> ".
    const Case cases[] = {
        {"one line on a pull request", "Please rename this.", true,
            "Work on this comment from @alice on pull request #7:\n\n> Please rename this.\n\nWork on it in this branch."},
        {"an empty body is one empty quote", "", false,
            "Work on this comment from @alice on issue #7:\n\n> \n\nWork on it in this branch."},
        {"an empty line stays", "a\n\nb", true,
            "Work on this comment from @alice on pull request #7:\n\n> a\n> \n> b\n\nWork on it in this branch."},
        {"carriage returns stay at their line's end", "a\r\nb\r\n", true,
            "Work on this comment from @alice on pull request #7:\n\n> a\r\n> b\r\n> \n\nWork on it in this branch."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(workOnCommentPrompt(QStringLiteral("alice"), c.body, 7, c.isPullRequest), c.expected);
    }
}

TEST(AgentTexts, AnAskedLineNamesACommentsAuthorOrQuotesTheFirstLineAsked)
{
    struct Case {
        const char* name;
        QString text;
        // The label's two parts: the phrase naming the agent, and the quoted line. The second
        // stays empty when the phrase already names a comment's author.
        AskedLabel expected;
    };
    // The login runs from the at sign to the next space or the end of the text, and may be empty.
    // Otherwise the first line with content is quoted with its leading spaces kept; a line holding
    // just a carriage return is passed over. If no line has content, the text is returned as it
    // is.
    const Case cases[] = {
        {"a handed-over comment", workOnCommentPrompt("octo-cat", "Fix it", 3, true),
            {"asked claude to work on octo-cat's comment", ""}},
        {"a comment prompt cut after its login", "Work on this comment from @bob",
            {"asked claude to work on bob's comment", ""}},
        {"no login at all", "Work on this comment from @ on issue", {"asked claude to work on 's comment", ""}},
        {"the first non-empty line", "\n\r\n  why is this slow?\nmore\nand more",
            {"asked claude", "  why is this slow?"}},
        {"other line breaks count too", "\u2028first\u2029second", {"asked claude", "first"}},
        {"empty", "", {"asked claude", ""}},
        {"only line breaks show whole", "\n\n", {"asked claude", "\n\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(askedLabel(c.text, QStringLiteral("claude")), c.expected);
    }
}

// The last two words must be a plus sign with a number and U+2212 with a number, with another word
// before them. An ordinary hyphen does not do: "a.txt +3 -1" stays whole.
TEST(AgentTexts, CountsSplitOffOnlyAfterAnotherWordAndWithTheMinusSign)
{
    using Counts = std::optional<std::pair<qint64, qint64>>;
    struct Case {
        QString text;
        QString rest;
        Counts counts;
    };
    const Case cases[] = {
        {"src/login.ts +12 \u22123", "src/login.ts", std::pair<qint64, qint64>(12, 3)},
        {"a  b   +0 \u22120", "a b", std::pair<qint64, qint64>(0, 0)},
        {"a.txt +3 -1", "a.txt +3 -1", Counts()},
        {"+3 \u22121", "+3 \u22121", Counts()},
        {"a.txt + \u22121", "a.txt + \u22121", Counts()},
        {"a.txt +3x \u22121", "a.txt +3x \u22121", Counts()},
        {"a.txt +3 \u2212", "a.txt +3 \u2212", Counts()},
        {"a.txt ++3 \u2212-1", "a.txt", std::pair<qint64, qint64>(3, -1)},
    };
    for (const Case& c : cases) {
        // The text itself labels a failure, since these cases carry no name.
        SCOPED_TRACE(c.text.toStdString());
        const FileCounts split = splitFileCounts(c.text);
        EXPECT_EQ(split.text, c.rest);
        EXPECT_EQ(split.counts, c.counts);
    }
}

TEST(AgentTexts, AWorkingCopyLabelFollowsThePullRequestBeforeTheIssue)
{
    EXPECT_EQ(workingCopyLabel(7, 3), QStringLiteral("Working copy for pull request #7"));
    EXPECT_EQ(workingCopyLabel(std::nullopt, 3), QStringLiteral("Working copy for issue #3"));
    EXPECT_EQ(workingCopyLabel(std::nullopt, std::nullopt), std::nullopt);
    // The flag tells a pull request from an issue. Prompt and label must be the same text, because
    // missionEntries recognises a working copy's first run by it.
    EXPECT_EQ(workingCopyPrompt(3, false), workingCopyLabel(std::nullopt, 3));
}

} // namespace agent_texts_test
} // namespace
