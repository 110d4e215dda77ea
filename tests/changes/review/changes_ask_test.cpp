// The pure parts of questions and fixes: reading an answer, the prompt's
// lists, the suggested commands, the edit arguments and the fix's words.

#include "agenthelp/read_only_args.h"
#include "changes/review/changes_ask.h"
#include "changes/review/command_suggestions.h"
#include "changes/review/fix_prompt.h"
#include "workingcopy/git_status.h"

namespace {
namespace changes_ask_test {

using Message = ChangesAsk::Message;
using Reading = ChangesAsk::Reading;

// Checks the functions that turn text into text, with no clone and no process: reading an agent's
// answer, building prompts, suggesting commands, choosing an agent's arguments and wording a fix's
// outcome. Most cases are rows of a table, which a parameterized test feeds to one function and
// compares with the whole expected result. To cover a new case, add a row.
struct AnswerCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    QString text;
    // In order: the answer that is left, the next steps, and the commit message if there is one.
    Reading reading;
};

class AnswerReading : public ::testing::TestWithParam<AnswerCase> { };

TEST_P(AnswerReading, TakesOutTheCommitMessageAndNextSteps)
{
    EXPECT_EQ(ChangesAsk::parseCommitSuggestion(GetParam().text), GetParam().reading);
}

// The rows fix the rules of reading. Labels match in any case and with Markdown around them. A
// body counts only after a commit line, and of two commit lines the later wins. An empty commit
// line is taken out but gives no message. From "next: run it.", "*Next:* `push`", "next: third"
// and "next:" come just "Run it" and "Push", yet all four lines leave the answer.
INSTANTIATE_TEST_SUITE_P(Answers, AnswerReading,
    ::testing::Values(AnswerCase{"BoldCommitAndBodyInBackticks",
                          QStringLiteral("Done.\n**commit:** Fix the loop\nbody: `It ran once too often.`\n"),
                          {QStringLiteral("Done."), {},
                              Message{QStringLiteral("Fix the loop"), QStringLiteral("It ran once too often.")}}},
        AnswerCase{"BodyBeforeCommitStays", QStringLiteral("body: stays\ncommit: Summary"),
            {QStringLiteral("body: stays"), {}, Message{QStringLiteral("Summary"), {}}}},
        AnswerCase{"EmptyCommitLineGoesWithoutMessage", QStringLiteral("Answer\ncommit:   \n"),
            {QStringLiteral("Answer"), {}, std::nullopt}},
        AnswerCase{"CapitalCommitAndLaterOneWins", QStringLiteral("A\nCommit: First\nCOMMIT: Second\nBody: why"),
            {QStringLiteral("A"), {}, Message{QStringLiteral("Second"), QStringLiteral("why")}}},
        AnswerCase{"ThreeNextLinesGiveTwoSteps",
            QStringLiteral("  indented stays\nnext: run it.\n*Next:* `push`\nnext: third\nnext:"),
            {QStringLiteral("indented stays"), {QStringLiteral("Run it"), QStringLiteral("Push")}, std::nullopt}}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(ChangesAskPrompt, NamesOnlyTheListsThatHaveEntries)
{
    // An empty status leaves both list lines out altogether, rather than printing a label with
    // nothing after it.
    const QString none = ChangesAsk::prompt(QStringLiteral("Why?"), QStringLiteral("o/r"), QStringLiteral("main"), {},
        std::nullopt, QStringLiteral("DIFF"));
    EXPECT_TRUE(none.contains(QStringLiteral("before committing.\n\n\nThey asked: Why?\n\n")));
    EXPECT_TRUE(none.endsWith(QStringLiteral("```diff\nDIFF\n```")));

    GitStatus status;
    // b.txt stands before a.txt, and the prompt must list them the same way: it keeps the status's
    // order and doesn't sort. Untracked and modified files share the one list.
    status.unstaged = {GitChange{QStringLiteral("b.txt"), std::nullopt, GitChange::Kind::untracked, false},
        GitChange{QStringLiteral("a.txt"), std::nullopt, GitChange::Kind::modified, false}};
    const QString unstaged = ChangesAsk::prompt(
        QStringLiteral("Why?"), QStringLiteral("o/r"), QStringLiteral("main"), status, std::nullopt, {});
    EXPECT_TRUE(unstaged.contains(QStringLiteral("committing.\nNot in it yet: b.txt, a.txt\n\nThey asked")));
    EXPECT_FALSE(unstaged.contains(QStringLiteral("In the next commit")));
}

// One row: the language and folder given, and the test command that should come first. Either of
// the two can be absent.
struct CommandsCase {
    std::optional<QString> language;
    std::optional<QString> folder;
    QString test;
};

class CommandSuggestions : public ::testing::TestWithParam<CommandsCase> { };

TEST_P(CommandSuggestions, TestCommandThenDiffStatAndStash)
{
    EXPECT_EQ(commandSuggestions(GetParam().language, GetParam().folder),
        (QStringList{GetParam().test, QStringLiteral("git diff --stat"), QStringLiteral("git stash")}));
}

// The language is matched in any case. The folder narrows only the Go and Python commands:
// "cmd/app" gives "./cmd/app/...", while an empty folder and no folder both give "./...". Swift
// ignores it, and a language without a command of its own, or none at all, falls back to "make
// test".
INSTANTIATE_TEST_SUITE_P(Languages, CommandSuggestions,
    ::testing::Values(
        CommandsCase{QStringLiteral("Go"), QStringLiteral("cmd/app"), QStringLiteral("go test ./cmd/app/...")},
        CommandsCase{QStringLiteral("go"), QString(), QStringLiteral("go test ./...")},
        CommandsCase{QStringLiteral("go"), std::nullopt, QStringLiteral("go test ./...")},
        CommandsCase{QStringLiteral("Python"), std::nullopt, QStringLiteral("pytest")},
        CommandsCase{QStringLiteral("python"), QStringLiteral("pkg"), QStringLiteral("pytest ./pkg")},
        CommandsCase{QStringLiteral("Swift"), QStringLiteral("x"), QStringLiteral("swift test")},
        CommandsCase{QStringLiteral("Rust"), std::nullopt, QStringLiteral("cargo test")},
        CommandsCase{QStringLiteral("TypeScript"), std::nullopt, QStringLiteral("npm test")},
        CommandsCase{QStringLiteral("JavaScript"), std::nullopt, QStringLiteral("npm test")},
        CommandsCase{QStringLiteral("C++"), std::nullopt, QStringLiteral("make test")},
        CommandsCase{std::nullopt, QStringLiteral("src"), QStringLiteral("make test")}));

// One row: an agent's name and the arguments for an edit, or no value when the agent can't be used
// for edits.
struct EditCase {
    const char* agent;
    std::optional<QStringList> args; // P stands for the prompt
};

class EditArgs : public ::testing::TestWithParam<EditCase> { };

TEST_P(EditArgs, EditWithoutRunningCommands)
{
    // The prompt holds a line break and words that look like an option. It must arrive as one
    // argument, unsplit, so that none of it can act as a flag.
    const QString prompt = QStringLiteral("Fix it.\n--sandbox danger-full-access");
    std::optional<QStringList> expected = GetParam().args;
    // Puts the real prompt in place of P. The anchors limit this to an argument that is exactly
    // "P"; rows without arguments have nothing to fill.
    if (expected)
        expected->replaceInStrings(QRegularExpression(QStringLiteral("^P$")), prompt);
    EXPECT_EQ(editArgs(QLatin1String(GetParam().agent), prompt), expected);
}

// Names match exactly, so "Claude" gives nothing while "claude" gives arguments. An agent that
// gets arguments here is one the app will let edit the clone.
INSTANTIATE_TEST_SUITE_P(Agents, EditArgs,
    ::testing::Values(
        EditCase{"claude",
            QStringList{"-p", "P", "--output-format", "json", "--permission-mode", "acceptEdits",
                "--permission-prompts", "none", "--strict-mcp-config", "--tools", "Read,Glob,Grep,Edit,MultiEdit,Write",
                "--disallowedTools", "Bash,WebFetch,WebSearch,Task,NotebookEdit"}},
        EditCase{"codex", QStringList{"exec", "--sandbox", "workspace-write", "--ephemeral", "P"}},
        EditCase{"gemini", QStringList{"-p", "P", "--approval-mode", "auto_edit"}}, EditCase{"crush", std::nullopt},
        EditCase{"opencode", std::nullopt}, EditCase{"aider", std::nullopt}, EditCase{"Claude", std::nullopt}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.agent); });

TEST(FixWords, PromptAndOutcomes)
{
    EXPECT_EQ(fixPrompt({{QStringLiteral("a.go"), 3, QStringLiteral("Off by one.")},
                            {QStringLiteral("b.go"), 0, QStringLiteral("Unused.")}},
                  QStringLiteral("o/r")),
        QStringLiteral("This is a clone of o/r with someone's work in progress. A review of their changes found these "
                       "problems, and they asked you to fix them:\n- a.go:3: Off by one.\n- b.go: Unused.\nFix just "
                       "these, with the smallest change that does it, matching the code around it. Don't change "
                       "anything else, don't commit, and don't run commands. When you're done, say in a sentence what "
                       "you changed."));
    // 0, 1 and 2 cover the three wordings: no change, the singular and the plural.
    EXPECT_EQ(fixDoneText(QStringLiteral("Codex"), 0), QStringLiteral("Codex didn't change any files."));
    EXPECT_EQ(fixDoneText(QStringLiteral("Codex"), 1), QStringLiteral("Codex changed 1 file. Nothing is committed."));
    EXPECT_EQ(fixDoneText(QStringLiteral("Codex"), 2), QStringLiteral("Codex changed 2 files. Nothing is committed."));
    // No path means that the fixed versions reached the Trash. The wording for a path is checked
    // where an undo really returns one.
    EXPECT_EQ(fixUndoneText(2, std::nullopt),
        QStringLiteral("Undone: 2 files back as before the fix. The fixed versions are in the Trash."));
}

} // namespace changes_ask_test
} // namespace
