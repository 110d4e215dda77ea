/*
 * Checks which `#` numbers in a text count as issue references. Each row gives a text and the
 * numbers expected in order of first appearance, with code spans, fences and numbers glued to
 * words left out.
 */
#include "agenthelp/issue_numbers.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace issue_numbers_test {

struct NumbersCase {
    const char* name;
    QString text;
    QList<qint64> numbers;
};

void PrintTo(const NumbersCase& c, std::ostream* os) { *os << c.name; }

class IssueNumbers : public ::testing::TestWithParam<NumbersCase> { };

TEST_P(IssueNumbers, AreTakenFromProseOnly) { EXPECT_EQ(issueNumbersIn(GetParam().text), GetParam().numbers); }

// A number has at most seven digits, and eight are refused outright, not cut to seven. Repeats
// don't use up the limit of six: from #1 #2 #3 #3 #4 #5 #6 #7 #8 the second #3 is ignored and #6
// still gets in. An unclosed backtick hides nothing, but an unclosed fence hides all that follows.
const NumbersCase cases[]{
    {"after blanks and brackets, once each", QStringLiteral("Fixed in #12 and (#7); see [#7] again"), {12, 7}},
    {"at the start of a later line", QStringLiteral("Done.\n#3 covers it\n\t#4 too"), {3, 4}},
    {"glued to a word", QStringLiteral("issue#12"), {}},
    {"followed by a letter", QStringLiteral("see #12a"), {}},
    {"eight digits", QStringLiteral("see #12345678"), {}},
    {"seven digits", QStringLiteral("see #1234567."), {1234567}},
    {"inside inline code", QStringLiteral("run `git log #5` then #6"), {6}},
    {"an unclosed backtick keeps the rest", QStringLiteral("a ` b #8"), {8}},
    {"inside a fence with a language", QStringLiteral("#1\n```sh\necho #2\n```\n#3"), {1, 3}},
    {"an indented fence", QStringLiteral("  ```\n#2\n\t```\n#3"), {3}},
    {"a fence never closed hides the rest", QStringLiteral("#1\n```\n#2\n\n#3"), {1}},
    {"eight numbers give the first six", QStringLiteral("#1 #2 #3 #3 #4 #5 #6 #7 #8"), {1, 2, 3, 4, 5, 6}},
    {"after a fullwidth hash", QStringLiteral("＃9 and #10"), {10}},
};

INSTANTIATE_TEST_SUITE_P(Texts, IssueNumbers, ::testing::ValuesIn(cases), CaseName());

} // namespace issue_numbers_test
} // namespace
