/*
 * Checks how a suggestion is read from a comment's body, written back as a block, matched to lines
 * of a diff and put into a file's text. These are plain functions that share no state, so each
 * test is a table of inputs and results. For a change to a file, coveredLines() yields the text a
 * comment is about, and splice() takes such lines as the expected ones and refuses when the file
 * no longer has them.
 */
#include "pulls/writes/suggestion.h"

#include "github/github_error.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace suggestion_test {

TEST(Suggestion, ParsesTheFirstCompleteBlock)
{
    struct Case {
        const char* name;
        QString body;
        std::optional<Suggestion> parsed;
    };
    // Text before and after the block is joined into the note, and a second block stays in that
    // note unparsed. The closing fence may be indented, longer than three backticks and followed
    // by spaces. Without one there is no suggestion at all.
    const Case cases[] = {
        {"only a block", "```suggestion\nint a = 1;\n```", Suggestion{{"int a = 1;"}, ""}},
        {"note around", "Try this:\n```suggestion\n  x\n```\nor not.\n", Suggestion{{"  x"}, "Try this:\nor not."}},
        {"indented fences, four backticks closing", "  ```suggestion with words\na\n\t````  \n", Suggestion{{"a"}, ""}},
        {"no closing fence", "```suggestion\na\n", std::nullopt},
        {"no block", "plain words", std::nullopt},
        {"two blocks", "```suggestion\na\n```\n```suggestion\nb\n```", Suggestion{{"a"}, "```suggestion\nb\n```"}},
        {"CR LF", "note\r\n```suggestion\r\na\r\nb\r\n```\r\n", Suggestion{{"a", "b"}, "note"}},
        {"empty block", "```suggestion\n```", Suggestion{{}, ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Suggestion::parse(c.body), c.parsed) << c.name;
}

TEST(Suggestion, RendersBlocksThatParseBack)
{
    EXPECT_EQ(Suggestion::render({"a", "b"}), "```suggestion\na\nb\n```");
    // No lines are rendered as one blank line between the fences, so parsing gives one empty line
    // back, where a block without that blank line gives none.
    EXPECT_EQ(Suggestion::render({}), "```suggestion\n\n```");
    EXPECT_EQ(Suggestion::parse(Suggestion::render({})), (Suggestion{{""}, ""}));
    // A content line that begins with three backticks ends the block, even with js after them. So
    // just x is kept, and y and the last fence become the note.
    EXPECT_EQ(Suggestion::parse(Suggestion::render({"x", "```js", "y"})), (Suggestion{{"x"}, "y\n```"}));
}

TEST(Suggestion, FindsTheCurrentLinesACommentCovers)
{
    const QList<DiffLine> diff{
        {"file", 0, 0, "other.cpp"},
        {"ctx", 10, 10, "elsewhere"},
        {"file", 0, 0, "src/a.cpp"},
        {"hunk", 0, 0, ""},
        {"ctx", 9, 10, "ten"},
        {"del", 10, 0, "gone"},
        {"add", 0, 11, "eleven"},
        {"ctx", 11, 12, "twelve"},
        {"hunk", 0, 0, ""},
        {"ctx", 30, 31, "thirty-one"},
    };
    struct Case {
        const char* name;
        std::optional<qint64> start, line;
        std::optional<QString> side;
        std::optional<QStringList> covered;
    };
    const Case cases[] = {
        {"range", 10, 12, "RIGHT", QStringList{"ten", "eleven", "twelve"}},
        {"no side counts as right", std::nullopt, 11, std::nullopt, QStringList{"eleven"}},
        {"start after line is one line", 14, 12, "RIGHT", QStringList{"twelve"}},
        {"gap between hunks", 12, 31, "RIGHT", std::nullopt},
        {"left side", std::nullopt, 10, "LEFT", std::nullopt},
        {"no line", std::nullopt, std::nullopt, "RIGHT", std::nullopt},
    };
    for (const Case& c : cases) {
        GHReviewComment comment;
        comment.path = QStringLiteral("src/a.cpp");
        comment.startLine = c.start;
        comment.line = c.line;
        comment.side = c.side;
        EXPECT_EQ(Suggestion::coveredLines(comment, diff), c.covered) << c.name;
    }
}

TEST(Suggestion, SplicesKeepingTheFilesLineEndings)
{
    struct Case {
        const char* name;
        QString text;
        qint64 first, last;
        QStringList expected, proposed;
        QString result;
    };
    // Lines count from 1 and both ends are included. A carriage return at the end of an expected
    // or proposed line is not counted as content: "x\r" goes in as x with a single CR LF. Removing
    // the last lines also takes the break before them, so "a" ends without one.
    const Case cases[] = {
        {"LF with a final break", "a\nb\nc\n", 2, 2, {"b"}, {"B1", "B2"}, "a\nB1\nB2\nc\n"},
        {"CR LF everywhere", "a\r\nb\r\nc", 1, 2, {"a", "b"}, {"x\r"}, "x\r\nc"},
        {"LF suggestion on CR LF lines", "a\r\nb\r\n", 2, 2, {"b\r"}, {"y"}, "a\r\ny\r\n"},
        {"removing lines", "a\nb\nc", 2, 3, {"b", "c"}, {}, "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Suggestion::splice(c.text, c.first, c.last, c.expected, c.proposed), c.result) << c.name;
}

TEST(Suggestion, RefusesToSpliceOverChangedLines)
{
    struct Case {
        const char* name;
        qint64 first, last;
        QStringList expected;
    };
    // Each case breaks one condition. In "beyond the end" the text splits into a, b, c and an
    // empty last piece, so the first two expected lines match and the fifth line is missing. In
    // the last case "a" matches, but one line can't vouch for a range of two.
    const Case cases[] = {
        {"edited", 2, 2, {"B"}},
        {"first line 0", 0, 1, {"a"}},
        {"last before first", 2, 1, {}},
        {"beyond the end", 3, 5, {"c", "", "x"}},
        {"fewer expected lines than the range", 1, 2, {"a"}},
    };
    for (const Case& c : cases) {
        try {
            Suggestion::splice(QStringLiteral("a\nb\nc\n"), c.first, c.last, c.expected, {"z"});
            // Reached just when splice() returned normally, which would mean that changed lines
            // were overwritten.
            ADD_FAILURE() << c.name << " spliced";
        } catch (const GitHubError& error) {
            EXPECT_EQ(
                error.description(), "Those lines have changed since the suggestion. Look at the latest diff first.")
                << c.name;
        }
    }
}

} // namespace suggestion_test
} // namespace
