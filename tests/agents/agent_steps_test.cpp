/*
 * Checks how an agent's tool calls and their output become short texts and numbers for a reader.
 * One group turns a tool's name and JSON input into a summary sentence or into counts of added and
 * removed lines; the other picks the one line of a result worth showing. Most checks are tables
 * whose rows GoogleTest runs as separate tests, and the helpers behind them, such as
 * searchSummary, sentenceCase and lineCount, are also tested directly at their limits.
 */
#include "agents/agent_steps.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_steps_test {

// Invalid JSON fails the test but still returns, with an empty object, so a typing error in a row
// shows up with its text.
QJsonObject json(const char* text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

// A tool has several cases: its name and the case's place name them.
template <class Case>
std::string toolAndPlace(const ::testing::TestParamInfo<Case>& info)
{
    // GoogleTest needs a different name for each row, and the index provides it where a tool
    // appears more than once.
    return caseName(info.param.tool) + std::to_string(info.index);
}

// Holds only the opening quotation mark. Each check adds the closing one itself, since the
// ellipsis of a cut pattern goes before it.
const QString searchedFor = QStringLiteral("Searched for \u201C");
const QString pattern40 = QStringLiteral("abcdefghij").repeated(4);

struct SummaryCase {
    const char* tool;
    const char* input;
    // nullopt means the tool isn't known and has no summary; an empty string is a summary that
    // came out empty.
    std::optional<QString> summary;
};

// GoogleTest finds this through the namespace of its argument, so it must stay beside the struct.
// It makes a failing row print its tool and input.
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.tool << ' ' << c.input; }

class StepSummaryTable : public ::testing::TestWithParam<SummaryCase> { };

TEST_P(StepSummaryTable, SummarisesTheCall)
{
    EXPECT_EQ(stepSummary(QString::fromLatin1(GetParam().tool), json(GetParam().input)), GetParam().summary);
}

// An input value that is missing or of the wrong type gives the general sentence, as "Ran a
// command" does for a description of 7. For Bash an empty description does the same, but for Agent
// it gives an empty summary. A slash at the end of a path is ignored, so "/w/out/" gives "out".
// Tool names must match in case: "Bash" is known, "bash" isn't.
INSTANTIATE_TEST_SUITE_P(Tools, StepSummaryTable,
    ::testing::Values(SummaryCase{"Bash", R"({"command":"npm test","description":"  run the tests.  "})",
                          QStringLiteral("Run the tests")},
        SummaryCase{"Bash", R"({"command":"npm test","description":""})", QStringLiteral("Ran a command")},
        SummaryCase{"Bash", R"({"command":"ls","description":7})", QStringLiteral("Ran a command")},
        SummaryCase{"Read", R"({"file_path":"/w/src/deep/notes.txt"})", QStringLiteral("Read notes.txt")},
        SummaryCase{"Read", R"({})", QStringLiteral("Read a file")},
        SummaryCase{"Read", R"({"file_path":12})", QStringLiteral("Read a file")},
        SummaryCase{"Read", R"({"file_path":""})", QStringLiteral("Read a file")},
        SummaryCase{"Edit", R"({"file_path":"a/b.cpp"})", QStringLiteral("Changed b.cpp")},
        SummaryCase{"MultiEdit", R"({})", QStringLiteral("Changed a file")},
        SummaryCase{"Write", R"({"file_path":"/w/out/"})", QStringLiteral("Wrote out")},
        SummaryCase{"Write", R"({"path":"/w/x"})", QStringLiteral("Wrote a file")},
        SummaryCase{"Grep", R"({"pattern":"TODO"})", QStringLiteral("Searched for \u201CTODO\u201D")},
        SummaryCase{"Grep", R"({"pattern":["x"]})", QStringLiteral("Searched the code")},
        SummaryCase{"Glob", R"({"pattern":"*.h"})", QStringLiteral("Looked through the files")},
        SummaryCase{"LS", R"({})", QStringLiteral("Looked through the files")},
        SummaryCase{"WebFetch", R"({})", QStringLiteral("Looked something up online")},
        SummaryCase{"WebSearch", R"({})", QStringLiteral("Looked something up online")},
        SummaryCase{"Task", R"({"description":"find the parser."})", QStringLiteral("Find the parser")},
        SummaryCase{"Agent", R"({"description":""})", QString()},
        SummaryCase{"Task", R"({})", QStringLiteral("Asked a helper")},
        SummaryCase{"TodoWrite", R"({"todos":[]})", QStringLiteral("Made a list of steps")},
        SummaryCase{"bash", R"({"description":"lower-case name"})", std::nullopt},
        SummaryCase{"mcp__tracker__open", R"({})", std::nullopt}),
    toolAndPlace<SummaryCase>);

TEST(SearchSummary, CutsPatternsLongerThanFortyCharacters)
{
    EXPECT_EQ(searchSummary(pattern40), searchedFor + pattern40 + u'\u201D');
    // The 41st character is replaced by an ellipsis inside the quotation marks. A pattern of fifty
    // characters gives the same text, since forty are kept in both cases.
    EXPECT_EQ(searchSummary(pattern40 + u'k'), searchedFor + pattern40 + QStringLiteral("\u2026\u201D"));
    EXPECT_EQ(searchSummary(pattern40 + QStringLiteral("0123456789")),
        searchedFor + pattern40 + QStringLiteral("\u2026\u201D"));
}

TEST(SearchSummary, CountsCharactersAsTheReaderSeesThem)
{
    // Forty flags are eighty code points and 160 UTF-16 units, but forty characters.
    const QString flags = QStringLiteral("\U0001F1F3\U0001F1F4").repeated(40);
    EXPECT_EQ(searchSummary(flags), searchedFor + flags + u'\u201D');
    // Each accented letter is two UTF-16 units, a plain e and a combining accent. Forty of the 41
    // are kept, which is 80 units; cutting by units would keep only twenty.
    const QString accented = QStringLiteral("e\u0301").repeated(41);
    EXPECT_EQ(searchSummary(accented), searchedFor + accented.first(80) + QStringLiteral("\u2026\u201D"));
}

TEST(SentenceCase, TrimsThenCapitalisesTheFirstCharacter)
{
    EXPECT_EQ(sentenceCase(QStringLiteral("\n  run the tests.\t")), QStringLiteral("Run the tests"));
    EXPECT_EQ(sentenceCase(QStringLiteral("...check it...")), QStringLiteral("Check it"));
    EXPECT_EQ(sentenceCase(QStringLiteral("already Fine")), QStringLiteral("Already Fine"));
    // Trimming the spaces leaves ".", and trimming the point leaves nothing, so there must be no
    // first character to capitalise.
    EXPECT_EQ(sentenceCase(QStringLiteral(" . ")), QString());
    EXPECT_EQ(sentenceCase(QStringLiteral("\u00e9tape")), QStringLiteral("\u00c9tape"));
    // The space comes to the front only after the point is gone and isn't trimmed again, so the
    // capital falls on the space and the word stays as it is.
    EXPECT_EQ(sentenceCase(QStringLiteral(". spaced")), QStringLiteral(" spaced")) << "the point is trimmed last";
}

struct CountsCase {
    const char* tool;
    const char* input;
    // Added lines come first, then removed ones; nullopt is for tools that don't edit.
    std::optional<LineCounts> counts;
};

void PrintTo(const CountsCase& c, std::ostream* os) { *os << c.tool << ' ' << c.input; }

class EditLineCountsTable : public ::testing::TestWithParam<CountsCase> { };

TEST_P(EditLineCountsTable, CountsAddedAndRemovedLines)
{
    EXPECT_EQ(editLineCounts(QString::fromLatin1(GetParam().tool), json(GetParam().input)), GetParam().counts);
}

// A line feed at the end opens one more piece, so "a\nb\nc\n" counts as four. MultiEdit adds up
// its edits: 2 + 1 new lines and 1 + 2 old ones give 3 and 3. One item that isn't an object makes
// the whole list count as zero, even beside a good edit. Write has no old text, so all its lines
// are added.
INSTANTIATE_TEST_SUITE_P(Tools, EditLineCountsTable,
    ::testing::Values(CountsCase{"Edit", R"({"old_string":"one","new_string":"a\nb\nc"})", LineCounts{3, 1}},
        CountsCase{"Edit", R"({"old_string":"one","new_string":"a\nb\nc\n"})", LineCounts{4, 1}},
        CountsCase{"Edit", R"({"old_string":"","new_string":5})", LineCounts{0, 0}},
        CountsCase{"MultiEdit",
            R"({"edits":[{"old_string":"x","new_string":"y\nz"},{"old_string":"p\nq","new_string":"r"}]})",
            LineCounts{3, 3}},
        CountsCase{"MultiEdit", R"({})", LineCounts{0, 0}},
        CountsCase{"MultiEdit", R"({"edits":[{"new_string":"a"},"b"]})", LineCounts{0, 0}},
        CountsCase{"Write", R"({"content":"x\ny"})", LineCounts{2, 0}},
        CountsCase{"Write", R"({"content":""})", LineCounts{0, 0}},
        CountsCase{"Read", R"({"file_path":"a"})", std::nullopt},
        CountsCase{"edit", R"({"new_string":"a"})", std::nullopt}),
    toolAndPlace<CountsCase>);

struct ResultCase {
    const char* name;
    QString output;
    // Says that the call was already reported as failed, whatever its output looks like.
    bool flagged;
    std::optional<ResultLine> line;
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class ToolResultLineTable : public ::testing::TestWithParam<ResultCase> { };

TEST_P(ToolResultLineTable, PicksTheLineWorthShowing)
{
    EXPECT_EQ(toolResultLine(GetParam().output, GetParam().flagged), GetParam().line);
}

// One character more than the longest line kept whole.
const QString longLine = QStringLiteral("x").repeated(181);

// The first line that looks like a failure wins. Without one, a flagged result shows its first
// line as an error and any other its last. "Error:" counts in any case at the start of a line, but
// inside a line only in lower case. A cut line keeps 179 characters and an ellipsis, 180 together.
// The literal with many breaks is split in the source because the e and f after \x0b and \x0c
// would otherwise be read as hex digits.
INSTANTIATE_TEST_SUITE_P(Outputs, ToolResultLineTable,
    ::testing::Values(ResultCase{"FirstFailureWins", QStringLiteral("ok 1 passes\n--- FAIL: TestParse\nFAIL\tpkg 0.1s"),
                          false, ResultLine{QStringLiteral("--- FAIL: TestParse"), true}},
        ResultCase{"LastLineWhenFine", QStringLiteral("compiling\n  built in 2s  \n"), false,
            ResultLine{QStringLiteral("built in 2s"), false}},
        ResultCase{"FirstLineWhenFlagged", QStringLiteral("compiling\nbuilt in 2s"), true,
            ResultLine{QStringLiteral("compiling"), true}},
        ResultCase{"ErrorPrefixIgnoresCase", QStringLiteral("Error: no such file\nlater"), false,
            ResultLine{QStringLiteral("Error: no such file"), true}},
        ResultCase{"ErrorColonInsideLine", QStringLiteral("first\nmain.c:3: error: missing ;\nlast"), false,
            ResultLine{QStringLiteral("main.c:3: error: missing ;"), true}},
        ResultCase{"UpperCaseErrorInsideLineIsNotAFailure", QStringLiteral("build ERROR: gone\nlast"), false,
            ResultLine{QStringLiteral("last"), false}},
        ResultCase{"CrossMarks", QStringLiteral("\u2713 parses\n\u2715 renders\n\u2717 saves"), false,
            ResultLine{QStringLiteral("\u2715 renders"), true}},
        ResultCase{"EveryLineBreakSplits",
            QStringLiteral("a\rb\u2028c\u0085d\x0b"
                           "e\x0c"
                           "f\u2029g"),
            false, ResultLine{QStringLiteral("g"), false}},
        ResultCase{"BlankLinesOnly", QStringLiteral(" \n\t\r\n  "), true, std::nullopt},
        ResultCase{"EmptyOutput", QString(), false, std::nullopt},
        ResultCase{"LongLineCut", longLine, false, ResultLine{QStringLiteral("x").repeated(179) + u'\u2026', false}},
        ResultCase{"LineOfExactly180Kept", longLine.first(180), false, ResultLine{longLine.first(180), false}}),
    CaseName());

TEST(LineCount, CountsPiecesBetweenLineFeeds)
{
    // The pieces are "a", "b" and the empty one after the last line feed. An empty string counts
    // as zero, not as one empty piece, and so does a value that isn't a string.
    EXPECT_EQ(lineCount(QJsonValue(QStringLiteral("a\nb\n"))), 3);
    EXPECT_EQ(lineCount(QJsonValue(QStringLiteral("one"))), 1);
    EXPECT_EQ(lineCount(QJsonValue(QString())), 0);
    EXPECT_EQ(lineCount(QJsonValue(3)), 0);
    EXPECT_EQ(lineCount(QJsonValue(QJsonValue::Undefined)), 0);
}

TEST(ContentTexts, TakesTheTextOfItemsThatHaveOne)
{
    // An item needs a text that is a string, but no type: the last one has none and still counts.
    // The image, the number and the bare string are skipped without ending the list.
    const QJsonArray content =
        json(R"({"c":[{"type":"text","text":"a"},{"type":"image"},{"text":5},"raw",{"text":"b"}]})")
            .value(u"c")
            .toArray();
    EXPECT_EQ(contentTexts(content), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

} // namespace agent_steps_test
} // namespace
