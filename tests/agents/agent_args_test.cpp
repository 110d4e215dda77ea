/*
 * Checks what happens to the extra command line words a user may store for an agent. The text is
 * kept in the shared defaults under a key for each agent, split into words when read, and dropped
 * as a whole if one of them is a flag the application sets itself. On top of this the tests check
 * the warning for dangerous flags, the preview of the command line, and the judgement whether a
 * run can execute commands without asking. Tests that store text remove it afterwards, since the
 * defaults are shared by the tests of the program.
 */
#include "agents/agent_args.h"
#include "platform/defaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_args_test {

// Builds the sentence the check returns, so "-p" with "it carries the brief" becomes "Quillmore
// sets -p itself: it carries the brief." It returns an optional so it sits in the tables beside
// nullopt, which means no objection.
std::optional<QString> message(const char* flag, const char* reason)
{
    return QStringLiteral("Quillmore sets %1 itself: %2.").arg(QLatin1String(flag), QLatin1String(reason));
}

// Which flags are reserved depends on the agent: "-m" is refused for aider, where it carries the
// brief, but allowed for codex, where it picks the model. An agent without reserved flags, or an
// unknown one, accepts any of these words.
TEST(ReservedFlagTest, NamesTheFirstFlagTheApplicationSetsItself)
{
    const char* json = "the step by step view reads Claude Code's JSON";
    const char* brief = "it carries the brief";
    const char* sandbox = "it keeps Codex in its sandbox";
    const struct {
        const char* agent;
        QStringList words;
        std::optional<QString> expected;
    } cases[] = {
        {"claude", {"--verbose"}, message("--verbose", json)},
        {"claude", {"--add-dir", "x", "--output-format=text"}, message("--output-format", json)},
        {"claude", {"-p"}, message("-p", brief)},
        {"claude", {"--print"}, message("--print", brief)},
        {"claude", {"--replay-user-messages"},
            message("--replay-user-messages", "it carries the brief and your messages while it works")},
        {"claude", {"-c"}, message("-c", "follow ups use it")},
        {"claude", {"--resume=abc"}, message("--resume", "follow ups use it")},
        {"claude", {"--allowed-tools", "Bash"},
            message("--allowed-tools", "it carries the allowed commands and the spending cap")},
        {"claude", {"--max-budget-usd", "9"},
            message("--max-budget-usd", "it carries the allowed commands and the spending cap")},
        // Leading "=" signs are skipped before the name is cut at the next "=".
        {"claude", {"==--verbose=1"}, message("--verbose", json)},
        {"claude", {"--model", "opus", "--add-dir", "/x"}, std::nullopt},
        {"claude", {"=", "--verbosely"}, std::nullopt},
        // The first reserved word wins, whatever row it belongs to.
        {"claude", {"--session-id", "1", "-p"}, message("--session-id", "follow ups use it")},
        {"codex", {"--full-auto"}, message("--full-auto", sandbox)},
        {"codex", {"--sandbox", "danger-full-access"}, message("--sandbox", sandbox)},
        {"codex", {"-s", "read-only"}, message("-s", sandbox)},
        {"codex", {"-m", "o3"}, std::nullopt},
        {"gemini", {"--prompt=hi"}, message("--prompt", brief)},
        {"gemini", {"--approval-mode", "yolo"}, message("--approval-mode", "it keeps edits on and commands asking")},
        {"aider", {"-m", "hi"}, message("-m", brief)},
        {"aider", {"--no-auto-commits"}, message("--no-auto-commits", "it lets Aider edit without committing")},
        {"crush", {"-p", "--verbose", "--yes-always"}, std::nullopt},
        {"opencode", {"-p", "--verbose", "--message"}, std::nullopt},
        {"unknown", {"--verbose"}, std::nullopt},
        {"claude", {}, std::nullopt},
    };
    // Names are compared whole after the cut at "=", so "--output-format=text" is caught while
    // "--verbosely" is not. A lone "=" leaves an empty name, which matches nothing.
    for (const auto& c : cases)
        EXPECT_EQ(reservedFlagProblem(QLatin1String(c.agent), c.words), c.expected)
            << c.agent << " " << c.words.join(' ').toStdString();
}

// Unlike the reserved flags, these are matched as complete words with their case, so "--yolo=1"
// and "-Y" give no warning. With several present, the first in the order typed is named: "-y"
// before "--yolo".
TEST(DangerousFlagTest, WarnsOnlyForWholeRunAnythingFlags)
{
    const char* tail = " lets the agent run anything without asking, including when a brief quotes other people.";
    const struct {
        QStringList words;
        std::optional<QString> expected;
    } cases[] = {
        {{"--yolo"}, QStringLiteral("--yolo") + QLatin1String(tail)},
        {{"--model", "x", "-y", "--yolo"}, QStringLiteral("-y") + QLatin1String(tail)},
        {{"--dangerously-skip-permissions"}, QStringLiteral("--dangerously-skip-permissions") + QLatin1String(tail)},
        {{"--dangerously-bypass-approvals-and-sandbox"},
            QStringLiteral("--dangerously-bypass-approvals-and-sandbox") + QLatin1String(tail)},
        {{"--yolo=1"}, std::nullopt},
        {{"-Y", "--YOLO"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dangerousFlagWarning(c.words), c.expected) << c.words.join(' ').toStdString();
}

TEST(CommandLinePreviewTest, QuotesWordsWithBlanksOrQuotes)
{
    const std::optional<Agent> claude = Agent::find("claude");
    const std::optional<Agent> codex = Agent::find("codex");
    ASSERT_TRUE(claude && codex);
    // Claude's own arguments do not contain the brief, so its preview has no placeholder. The path
    // with a blank is quoted so that the shown line could be pasted into a shell as it stands.
    EXPECT_EQ(commandLinePreview(*claude, {"--add-dir", "/srv/shared docs"}),
        QStringLiteral("claude -p --input-format stream-json --output-format stream-json --verbose "
                       "--replay-user-messages --permission-mode acceptEdits --add-dir '/srv/shared docs'"));
    // A single quote inside a quoted word closes the quotes, adds an escaped quote and opens them
    // again, which turns it's into 'it'\''s'. A tab counts as a blank, and the brief appears as a
    // placeholder between angle quotation marks.
    EXPECT_EQ(commandLinePreview(*codex, {"-c", "it's", "say \"hi\"", "tab\there"}),
        QStringLiteral("codex exec --sandbox workspace-write \u2039brief\u203a -c 'it'\\''s' 'say \"hi\"' "
                       "'tab\there'"));
    EXPECT_EQ(commandLinePreview(*codex, {}), QStringLiteral("codex exec --sandbox workspace-write \u2039brief\u203a"));
}

// Removes the setting before and after a test, so a stored value neither changes the first check
// nor leaks into other tests.
class AgentArgsSettingTest : public ::testing::Test {
protected:
    void SetUp() override { Defaults::shared().remove(key); }
    void TearDown() override { Defaults::shared().remove(key); }
    const QString key = QStringLiteral("agentArgs.codex");
};

TEST_F(AgentArgsSettingTest, StoresTrimmedTextAndRemovesBlankText)
{
    EXPECT_EQ(agentArgs("codex"), QString());

    // Blanks and line breaks are trimmed at the ends while the text between stays as typed.
    // Splitting into words happens later, when the arguments are used.
    setAgentArgs("codex", "  \n-m o3 --verbose\t\n");
    EXPECT_EQ(Defaults::shared().string(key), QStringLiteral("-m o3 --verbose"));
    EXPECT_EQ(agentArgs("codex"), QStringLiteral("-m o3 --verbose"));
    EXPECT_EQ(usableAgentArgs("codex"), (QStringList{"-m", "o3", "--verbose"}));

    setAgentArgs("codex", "-m o3 --full-auto");
    EXPECT_EQ(usableAgentArgs("codex"), QStringList{}) << "a reserved flag drops every word";

    // Blank text removes the key instead of storing an empty value, so reading gives the same
    // empty text as before anything was set.
    setAgentArgs("codex", " \t\n ");
    EXPECT_FALSE(Defaults::shared().contains(key));
    EXPECT_EQ(agentArgs("codex"), QString());
}

// The answer follows what a run would really receive. "--yolo -p hi" is false because the reserved
// "-p" drops the whole text, and "--yolo=true" is true although the warning above ignores a value
// after the flag.
TEST(RunsCommandsWithoutAskingTest, TheAgentOrTheExtraArgumentsItsRunsUseDecide)
{
    // The JSON rows use raw strings with the delimiter j because text such as "Bash(*)" contains a
    // bracket followed by a quote, which would end a plain raw string early. In the last gemini
    // row the grant is limited to git, and the later run_shell_command no longer belongs to the
    // list, as "-m" ended it.
    const struct {
        const char* agent;
        const char* extra;
        bool expected;
    } cases[] = {
        {"claude", "", false},
        {"claude", "--add-dir /srv --dangerously-skip-permissions", true},
        {"codex", "--dangerously-bypass-approvals-and-sandbox", true},
        {"codex", "-m o3", false},
        {"gemini", "--yolo", true},
        {"gemini", "-y", true},
        {"gemini", "--yolo=true", true},
        {"gemini", "--YOLO --yolo-mode", false},
        // A reserved flag leaves every extra word out of the run, the run-anything one too.
        {"gemini", "--approval-mode=yolo", false},
        {"gemini", "--yolo -p hi", false},
        {"crush", "", true},
        // A setting that grants every shell command counts like the flag.
        {"claude", R"j(--settings '{"permissions":{"allow":["Bash"]}}')j", true},
        {"claude", R"j(--settings='{"permissions":{"allow":["Read","Bash(*)"]}}')j", true},
        {"claude", R"j(--settings '{"permissions":{"defaultMode":"bypassPermissions"}}')j", true},
        {"claude", R"j(--settings '{"permissions":{"allow":["Bash(git status)","Read"]}}')j", false},
        {"claude", "--settings /nonexistent/settings.json", true},
        {"codex", "-c sandbox_mode=danger-full-access", true},
        {"codex", R"j(--config=sandbox_mode="danger-full-access")j", true},
        {"codex", "-c sandbox_mode=read-only -c model=o3", false},
        {"gemini", "--allowed-tools run_shell_command", true},
        {"gemini", "--allowed-tools read_file ShellTool", true},
        {"gemini", "--allowed-tools=read_file,run_shell_command", true},
        {"gemini", "--allowed-tools run_shell_command(git) -m flash run_shell_command", false},
    };
    for (const auto& c : cases) {
        // The extra words pass through the stored setting because the function under test takes
        // just the agent and looks them up itself.
        setAgentArgs(QLatin1String(c.agent), QString::fromUtf8(c.extra));
        EXPECT_EQ(runsCommandsWithoutAsking(Agent::find(QLatin1String(c.agent)).value()), c.expected)
            << c.agent << " " << c.extra;
        // A failed expectation does not leave the loop, so this clean-up still runs and the next
        // row starts without stored words.
        setAgentArgs(QLatin1String(c.agent), QString());
    }
}

TEST(RunsCommandsWithoutAskingTest, AClaudeSettingsFileIsReadForWhatItAllows)
{
    // The folder is deleted with this object, so it has to live until the last settings file has
    // been read.
    QTemporaryDir folder;
    // Writes one settings file and returns its path. The file is closed when the lambda returns,
    // so its contents are on disk before the check opens it.
    const auto settingsFile = [&](const char* name, const QByteArray& json) {
        const QString path = folder.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        return path;
    };
    const Agent claude = Agent::find(QStringLiteral("claude")).value();
    // The files are written while this list is built, before the first pass. The one that is not
    // valid JSON counts as allowing everything: what cannot be read is taken for the riskier
    // answer, as with the missing file in the table above.
    for (const auto& [path, expected] :
        {std::pair{settingsFile("open.json", R"j({"permissions":{"allow":["Edit","Bash"]}})j"), true},
            std::pair{settingsFile("narrow.json", R"j({"permissions":{"allow":["Bash(npm test)"]}})j"), false},
            std::pair{settingsFile("broken.json", "{"), true}}) {
        setAgentArgs(QStringLiteral("claude"), QStringLiteral("--settings ") + path);
        EXPECT_EQ(runsCommandsWithoutAsking(claude), expected) << path.toStdString();
    }
    setAgentArgs(QStringLiteral("claude"), QString());
}

} // namespace agent_args_test
} // namespace
