/*
 * Checks the static rules of the code ask input without making a widget: how a typed text becomes
 * a question, a command or nothing, when a text counts as long, and which commands and prompts a
 * repository starts with. One table of cases feeds a single parameterized test for submissions;
 * the other tests stand alone.
 */
#include "ui/ask/code_ask_input.h"

#include <gtest/gtest.h>

namespace {
namespace code_ask_input_test {

using Kind = CodeAskInput::Submission::Kind;

struct SubmitCase {
    const char* name;
    const char* text;
    bool commandMode;
    // std::nullopt expects that nothing is sent.
    std::optional<CodeAskInput::Submission> sent;
};

class SubmissionTest : public ::testing::TestWithParam<SubmitCase> { };

TEST_P(SubmissionTest, SendsAQuestionACommandOrNothing)
{
    const SubmitCase& c = GetParam();
    EXPECT_EQ(CodeAskInput::submission(QString::fromUtf8(c.text), c.commandMode), c.sent);
}

CodeAskInput::Submission ask(const char* text) { return {Kind::ask, QString::fromUtf8(text)}; }
CodeAskInput::Submission run(const char* text) { return {Kind::run, QString::fromUtf8(text)}; }

// A dollar sign followed by a blank starts a command in ask mode, so "$ ls" runs "ls" while "$ls"
// is asked as it stands. Command mode drops the dollar either way. Blanks at the end of the text
// don't count as that blank: "  $    \n" is asked as "$". The lambda at the end makes the name
// field the test's name, so names must be unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SubmissionTest,
    ::testing::Values(SubmitCase{"DollarBlankRunsInAskMode", "$ ls", false, run("ls")},
        SubmitCase{"DollarWithoutBlankIsAQuestion", "$ls", false, ask("$ls")},
        SubmitCase{"DollarWithoutBlankRunsInCommandMode", "$ls", true, run("ls")},
        SubmitCase{"PlainCommand", "npm test", true, run("npm test")},
        SubmitCase{"OnlyADollarRunsNothing", "$   ", true, std::nullopt},
        SubmitCase{"LoneDollarIsAQuestionInAskMode", "  $    \n", false, ask("$")},
        SubmitCase{"BlanksAroundACommandGo", "  $ \t ls -a  \n", false, run("ls -a")},
        SubmitCase{"Blank", " \n\t ", false, std::nullopt},
        SubmitCase{"QuestionTrimmed", "\n  why does it fail?  \n", false, ask("why does it fail?")},
        SubmitCase{"CommandKeepsInnerLines", "$ git add a \n&& git status", false, run("git add a \n&& git status")}),
    [](const ::testing::TestParamInfo<SubmitCase>& info) { return std::string(info.param.name); });

TEST(CodeAskInput, ALongTextIsThirtySevenCharactersOrALineBreak)
{
    EXPECT_FALSE(CodeAskInput::isLong(QString(36, u'a')));
    EXPECT_TRUE(CodeAskInput::isLong(QString(37, u'a')));
    EXPECT_TRUE(CodeAskInput::isLong(QStringLiteral("a\nb")));
    // Characters as the reader counts them: 36 emoji are 72 UTF-16 units.
    QString emoji;
    for (int i = 0; i < 36; ++i)
        emoji += QStringLiteral("\U0001F600");
    EXPECT_FALSE(CodeAskInput::isLong(emoji));
    EXPECT_TRUE(CodeAskInput::isLong(emoji + QStringLiteral("\U0001F600")));
}

TEST(CodeAskInput, DefaultCommandsTestByLanguage)
{
    // A language in another letter case still matches, as "GO" shows. No language and one without
    // a command of its own, here Haskell, both fall back to make test.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QStringLiteral("Ruby"), QStringLiteral("bundle exec rake test")},
        {std::nullopt, QStringLiteral("make test")},
        {QStringLiteral("GO"), QStringLiteral("go test ./...")},
        {QStringLiteral("TypeScript"), QStringLiteral("npm test")},
        {QStringLiteral("Haskell"), QStringLiteral("make test")},
    };
    for (const auto& [language, test] : cases) {
        EXPECT_EQ(CodeAskInput::defaultCommands(language),
            (QStringList{test, QStringLiteral("git log --oneline --since=1.week"), QStringLiteral("gh pr list")}))
            << language.value_or(QStringLiteral("none")).toStdString();
    }
    EXPECT_EQ(CodeAskInput::defaultShellPrompt(QStringLiteral("site")),
        QStringLiteral("a command to run in site's working copy…"));
    EXPECT_EQ(CodeAskInput::askTip(std::nullopt), QStringLiteral("Ask the agent"));
}

}
}
