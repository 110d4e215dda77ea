/*
 * Fixes which log lines count as an agent's answer and how a log is cut down to the part after a
 * given start. The answer cases are a table of small logs run through one parameterised test, and
 * the cut is checked on a single three-line log at, inside and beyond its bounds.
 */
#include "agenthelp/code_answer.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace code_answer_test {

using Kind = MissionLine::Kind;

MissionLine line(Kind kind, const QString& text) { return MissionLine{.text = text, .kind = kind}; }

struct AnswerCase {
    const char* name;
    QList<MissionLine> lines;
    // Empty when the log holds no agent line, which is not the same as an answer without text.
    std::optional<QString> answer;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AnswerText : public ::testing::TestWithParam<AnswerCase> { };

TEST_P(AnswerText, IsTheLastUnbrokenRunOfTheAgentsWords) { EXPECT_EQ(answerText(GetParam().lines), GetParam().answer); }

// A step between two messages starts a new run, so "Looking." is dropped and "They pass." stays.
// Info and success lines after the last message don't hide it.
const AnswerCase answers[]{
    {"no lines", {}, std::nullopt},
    {"failed before answering", {line(Kind::step, "Reading"), line(Kind::error, "exit 1")}, std::nullopt},
    {"one message", {line(Kind::step, "Reading"), line(Kind::agent, "It caches.")}, QStringLiteral("It caches.")},
    {"two messages in a row joined by a blank line",
        {line(Kind::agent, "First."), line(Kind::agent, "Second."), line(Kind::success, "done")},
        QStringLiteral("First.\n\nSecond.")},
    {"two messages separated by a step",
        {line(Kind::agent, "Looking."), line(Kind::step, "Ran tests"), line(Kind::agent, "They pass.")},
        QStringLiteral("They pass.")},
    {"words before the closing lines",
        {line(Kind::agent, "Done."), line(Kind::info, "cost"), line(Kind::success, "finished")},
        QStringLiteral("Done.")},
};

INSTANTIATE_TEST_SUITE_P(Logs, AnswerText, ::testing::ValuesIn(answers), CaseName());

TEST(LinesSince, DropsTheLinesBeforeTheQuestion)
{
    const QList<MissionLine> log{line(Kind::prompt, "a"), line(Kind::agent, "b"), line(Kind::prompt, "c")};
    EXPECT_EQ(linesSince(log, 0), log);
    // The start is an index: 2 skips "a" and "b" and keeps "c". A start equal to the size, 3,
    // already leaves nothing.
    EXPECT_EQ(linesSince(log, 2), QList<MissionLine>{log[2]});
    EXPECT_TRUE(linesSince(log, 3).isEmpty());
    EXPECT_TRUE(linesSince(log, 9).isEmpty()) << "a log shorter than the start drops everything";
}

} // namespace code_answer_test
} // namespace
