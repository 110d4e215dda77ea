/*
 * Checks the pure parts of the git wrapper, without running git: how the output of a failed
 * command becomes one line for the user, which arguments come before the caller's, and which
 * environment values are forced. The messages are a table of cases run through one parameterized
 * test.
 */
#include "workingcopy/git.h"

#include <gtest/gtest.h>

namespace {
namespace git_failure_message_test {

struct Case {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int status;
    const char* out;
    const char* err;
    const char* expected;
};

class FailureMessage : public ::testing::TestWithParam<Case> { };

TEST_P(FailureMessage, SaysOneLine)
{
    const Case& c = GetParam();
    EXPECT_EQ(Git::failureMessage(c.status, QString::fromUtf8(c.out), QString::fromUtf8(c.err)),
        QString::fromUtf8(c.expected));
}

// A line starting with "error: " or "fatal: " wins, stderr before stdout; it loses that prefix and
// gets a capital. Failing that, the last line that is neither blank nor a hint is taken as it
// stands, stdout before stderr. With nothing left, the exit status is named, as in "git failed
// (128).".
INSTANTIATE_TEST_SUITE_P(Git, FailureMessage,
    ::testing::Values(Case{"hintsThenError", 1, "",
                          "hint: one\nhint: two\nerror: pathspec 'x' did not match any file(s) known to git\n",
                          "Pathspec 'x' did not match any file(s) known to git"},
        Case{"fatalOnErrBeatsErrorOnOut", 128, "error: from out\n",
            "fatal: not a git repository (or any of the parent directories): .git\n",
            "Not a git repository (or any of the parent directories): .git"},
        Case{"indentedErrorLine", 1, "", "  \terror: indented\n", "Indented"},
        Case{"lastLineComesFromOut", 1, "nothing to commit, working tree clean\n", "On branch main\n",
            "nothing to commit, working tree clean"},
        Case{"lastLineOfErrWhenOutEmpty", 1, "", "first\nsecond  \n\n", "second"},
        Case{"nothingAtAll", 1, "", "", "git failed (1)."},
        Case{"onlyHintsAndBlanks", 128, "  \n", "hint: try this\n\t\n", "git failed (128)."},
        Case{"carriageReturnIsNotTrimmed", 1, "", "progress\r\n", "progress\r"},
        Case{"prefixNeedsItsBlank", 1, "", "error:glued\nlast\n", "last"}),
    [](const auto& info) { return std::string(info.param.name); });

// git reads -C and -c as its own options only before the subcommand, so the order is part of the
// contract.
TEST(GitArguments, SettingsComeBeforeTheCallersArguments)
{
    EXPECT_EQ(Git::arguments(QStringLiteral("/clone"), {QStringLiteral("status")}),
        (QStringList{QStringLiteral("-C"), QStringLiteral("/clone"), QStringLiteral("-c"),
            QStringLiteral("core.quotepath=false"), QStringLiteral("-c"), QStringLiteral("color.ui=false"),
            QStringLiteral("status")}));
}

TEST(GitEnvironment, NeverPromptsAndReplacesTheUsersValues)
{
    const Shell::Environment environment =
        Git::environment({{QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("1")},
            {QStringLiteral("PATH"), QStringLiteral("/bin")}});
    // The caller's 1 is replaced, while PATH passes through untouched.
    EXPECT_EQ(environment.value(QStringLiteral("GIT_TERMINAL_PROMPT")), u"0");
    // The command true succeeds without doing anything, so git accepts a message unedited instead
    // of waiting for an editor.
    EXPECT_EQ(environment.value(QStringLiteral("GIT_EDITOR")), u"true");
    EXPECT_EQ(environment.value(QStringLiteral("GIT_OPTIONAL_LOCKS")), u"0");
    EXPECT_EQ(environment.value(QStringLiteral("GCM_INTERACTIVE")), u"never");
    EXPECT_EQ(environment.value(QStringLiteral("PATH")), u"/bin");
    // Unlike the missions' git, the user's hooks stay on.
    EXPECT_FALSE(environment.contains(QStringLiteral("GIT_CONFIG_COUNT")));
}

}
}
