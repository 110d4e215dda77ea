/*
 * Pins the exact text handed to an agent about a piece of code, and how its reply is read. The
 * first two tests compare whole strings, so a changed space or newline fails them. The
 * instructions ask the agent to close with a `next:` line, and the table test covers the other end
 * of that agreement: parseNextStep takes such lines out of the answer and returns them as steps.
 * Each row of the table runs as a test of its own.
 */
#include "agenthelp/code_prompt.h"
#include "changes/review/parse_next_step.h"
#include "records/line_span.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace code_prompt_test {

TEST(CodeExcerpt, NamesTheLinesAndFencesTheCodeAsItIs)
{
    struct Case {
        LineSpan lines;
        QString code;
        QString expected;
    };
    const Case cases[] = {
        {{12, 30}, QStringLiteral("let a = 1;\n  let b = 2;"),
            QStringLiteral("About src/app.js, lines 12\u201330:\n```\nlet a = 1;\n  let b = 2;\n```")},
        {{5, 5}, QStringLiteral("x"), QStringLiteral("About src/app.js, line 5:\n```\nx\n```")},
        {{5, 6}, QStringLiteral("x\ny"), QStringLiteral("About src/app.js, lines 5\u20136:\n```\nx\ny\n```")},
        {{1000, 12345}, QString(), QStringLiteral("About src/app.js, lines 1000\u201312345:\n```\n\n```")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(codeExcerpt(QStringLiteral("src/app.js"), c.lines, c.code), c.expected);
    }
}

TEST(CodeAskInstructions, NameTheRepositoryAndAskForOneNextLine)
{
    // The backticks around `next:` belong to the request, so an agent may copy them into its
    // answer; the code mark rows below cover that reply.
    EXPECT_EQ(codeAskInstructions(QStringLiteral("octo/site")),
        QStringLiteral("(Asked in Quillmore's Code view of octo/site. Answer in plain words: the person may not use a "
                       "terminal. If you change code, keep the change small and say what it does. If there's an "
                       "obvious next step you could take, end with one line: `next: <that step, in under 7 words>`.)"));
}

struct NextCase {
    const char* name;
    QString answer;
    QString text;
    QStringList steps;
};

// googletest finds this through the namespace of NextCase, so it must stay beside the type.
void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }

class ParseNextStep : public ::testing::TestWithParam<NextCase> { };

TEST_P(ParseNextStep, TakesStepLinesOutOfTheText)
{
    const NextCase& c = GetParam();
    const NextStepSplit split = parseNextStep(c.answer);
    EXPECT_EQ(split.text, c.text);
    EXPECT_EQ(split.steps, c.steps);
}

// At most two steps come back, and the limit counts steps, not lines: of ".", "x" and "y" the
// first is empty once its full stop is cut, so X and Y both fit. A third step is left out of the
// list, yet its line still goes from the text. The names hold spaces, which googletest doesn't
// accept in test names, hence caseName.
INSTANTIATE_TEST_SUITE_P(Answers, ParseNextStep,
    ::testing::Values(NextCase{"empty", QString(), QString(), {}},
        NextCase{"plain step", QStringLiteral("It works.\nNext: run the tests."), QStringLiteral("It works."),
            {QStringLiteral("Run the tests")}},
        NextCase{"emphasis and code marks", QStringLiteral("Done.\n**Next:** `npm test`"), QStringLiteral("Done."),
            {QStringLiteral("Npm test")}},
        NextCase{"any case, code mark first", QStringLiteral("NEXT: a\n`next: b`"), QString(),
            {QStringLiteral("A"), QStringLiteral("B")}},
        NextCase{"three step lines give two steps", QStringLiteral("Text\nnext: one\nnext: two\nnext: three"),
            QStringLiteral("Text"), {QStringLiteral("One"), QStringLiteral("Two")}},
        NextCase{"an empty step line is still removed", QStringLiteral("A\nnext:\nB\nnext: .\nC"),
            QStringLiteral("A\nB\nC"), {}},
        NextCase{"an empty step line takes no place among the two", QStringLiteral("next: .\nnext: x\nnext: y"),
            QString(), {QStringLiteral("X"), QStringLiteral("Y")}},
        NextCase{"a list item is no step line", QStringLiteral("- next: deploy\n* next: ship"),
            QStringLiteral("- next: deploy\n* next: ship"), {}},
        NextCase{"indented with spaces and a tab", QStringLiteral("A\n \t next: go \t"), QStringLiteral("A"),
            {QStringLiteral("Go")}},
        NextCase{"a step line in the middle closes up", QStringLiteral("First\nnext: go\nSecond"),
            QStringLiteral("First\nSecond"), {QStringLiteral("Go")}},
        NextCase{"blank lines at the ends go, inside they stay", QStringLiteral("\n\n  A\n\nB  \n\nnext: go\n"),
            QStringLiteral("A\n\nB"), {QStringLiteral("Go")}},
        NextCase{"kept lines are not trimmed", QStringLiteral("a\n    indented code\nb"),
            QStringLiteral("a\n    indented code\nb"), {}},
        NextCase{"only the first letter is raised", QStringLiteral("next: add `--force` to CI"), QString(),
            {QStringLiteral("Add `--force` to CI")}}),
    [](const ::testing::TestParamInfo<NextCase>& info) { return caseName(info.param.name); });

}
}
