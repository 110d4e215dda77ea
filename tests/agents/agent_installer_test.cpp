/*
 * Checks the installer's text handling and fixed tables without starting a program. Raw bytes go
 * into InstallOutput, which hands back finished lines and holds an incomplete one until a later
 * feed or a flush; remembered lines and the cleaning of control codes are tested apart from that.
 * The tables give each agent its install methods, sign-in command and documentation page.
 */
#include "agents/agent_installer.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_installer_test {

using Records::agent;

TEST(InstallOutputTest, CutsLinesAtLineFeedsAcrossChunks)
{
    InstallOutput output;
    EXPECT_EQ(output.feed("add"), QStringList{});
    // The line feed completes the held "add" to "added 1", and "pack" waits for the next chunk.
    // Empty lines are passed on as they are.
    EXPECT_EQ(output.feed("ed 1\npack"), QStringList{"added 1"});
    EXPECT_EQ(output.feed("ages\n\nnext\n"), (QStringList{"packages", "", "next"}));
    EXPECT_EQ(output.feed("tail \xff\xfe end"), QStringList{});
    // With no line feed to end it, the last piece comes out only through flush, with one
    // replacement character for each bad byte. A second flush finds nothing left.
    EXPECT_EQ(output.flush(), QStringList{QStringLiteral("tail \ufffd\ufffd end")});
    EXPECT_EQ(output.flush(), QStringList{});

    // A multi-byte character split between two reads still decodes whole.
    EXPECT_EQ(output.feed("caf\xc3"), QStringList{});
    // The first byte was held back undecoded; decoding each chunk alone would have given
    // replacement characters.
    EXPECT_EQ(output.feed("\xa9\n"), QStringList{QStringLiteral("caf\u00e9")});
}

TEST(InstallOutputTest, RemembersTheLatestThreeLines)
{
    InstallOutput output;
    for (const char* line : {"one", "two", "three", "four", "five"})
        output.remember(QLatin1String(line));
    EXPECT_EQ(output.last(), (QStringList{"three", "four", "five"}));
}

TEST(CleanInstallLineTest, ShowsWhatATerminalWouldLeaveOnTheLine)
{
    // A missing value means there is nothing to show. Only the text after the last carriage return
    // counts, so "progress 10%" followed by one leaves nothing. Colour, erase and cursor codes are
    // removed, but the sequence that sets a window title stays. Trimming also takes wide and
    // non-breaking spaces.
    const struct {
        const char* raw;
        std::optional<QString> shown;
    } cases[] = {
        {"\x1b[32madded\x1b[0m 12 packages", "added 12 packages"},
        {"\x1b[?25l\x1b[2K\x1b[1G  working  ", "working"},
        {"10%\r50%\r100% done", "100% done"},
        {"progress 10%\r", std::nullopt},
        {"\x1b[2K\x1b[0G \t ", std::nullopt},
        {"", std::nullopt},
        {"\t indented \t", "indented"},
        {"\x1b]0;title\x07kept", "\x1b]0;title\x07kept"},
        {"\xc2\xa0nbsp\xe2\x80\x83", "nbsp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanInstallLine(QString::fromUtf8(c.raw)), c.shown) << c.raw;
}

TEST(AgentInstallerTablesTest, MethodsSignInCommandsAndPages)
{
    // The order matters, since the lookup chooses the first method whose tool is present.
    const auto tools = [](const char* id) {
        QStringList out;
        for (const AgentInstallMethod& m : AgentInstaller::installMethods(agent(id)))
            out << m.tool;
        return out;
    };
    EXPECT_EQ(tools("claude"), (QStringList{"npm", "curl"}));
    EXPECT_EQ(tools("codex"), QStringList{"npm"});
    EXPECT_EQ(tools("gemini"), QStringList{"npm"});
    EXPECT_EQ(tools("crush"), QStringList{"npm"});
    EXPECT_EQ(tools("opencode"), (QStringList{"npm", "curl"}));
    EXPECT_EQ(tools("aider"), (QStringList{"uv", "pipx"}));
    EXPECT_EQ(tools("cursor"), QStringList{});

    // Scripts are fetched over https and handed to an interpreter, never piped.
    for (const char* id : {"claude", "opencode"}) {
        const AgentInstallMethod script = AgentInstaller::installMethods(agent(id)).last();
        // Stops the test before the empty optional would be read in the next line.
        ASSERT_TRUE(script.script) << id;
        EXPECT_TRUE(script.script->startsWith("https://")) << id;
        EXPECT_EQ(script.command, QStringLiteral("bash"));
        EXPECT_FALSE(script.command.contains('|'));
    }
    EXPECT_EQ(AgentInstaller::installMethods(agent("codex")).first(),
        (AgentInstallMethod{"npm", "npm install -g @openai/codex", std::nullopt}));

    EXPECT_EQ(AgentInstaller::signInCommand(agent("codex")), QStringLiteral("codex login"));
    EXPECT_EQ(AgentInstaller::signInCommand(agent("opencode")), QStringLiteral("opencode auth login"));
    EXPECT_EQ(AgentInstaller::signInCommand(agent("claude")), QStringLiteral("claude"));
    // Agents without a command give nullopt, which sends signIn to the documentation page instead.
    EXPECT_EQ(AgentInstaller::signInCommand(agent("aider")), std::nullopt);
    EXPECT_EQ(AgentInstaller::signInCommand(agent("cursor")), std::nullopt);

    EXPECT_TRUE(AgentInstaller::docsURL(agent("aider")).endsWith("/docs/config/api-keys.html"));
    EXPECT_EQ(
        AgentInstaller::docsURL(agent("crush")), QStringLiteral("https://github.com/charmbracelet/crush#installation"));
    EXPECT_EQ(AgentInstaller::docsURL(agent("cursor")), QStringLiteral("https://quillmore.dev/docs"));
    for (const Agent& a : Agent::all())
        EXPECT_TRUE(QUrl(AgentInstaller::docsURL(a)).isValid()) << a.id.toStdString();
}

} // namespace agent_installer_test
} // namespace
