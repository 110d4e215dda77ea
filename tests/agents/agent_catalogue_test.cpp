/*
 * Pins down the catalogue of agents and the command lines built from it. An entry carries plain
 * properties and functions that turn a brief, a session, a budget or allowed commands into
 * arguments; the helper commandLine joins these with the model and the user's stored words, in
 * launch order. A separate group reads the organisation's list of allowed agents from a JSON file
 * and keeps it apart from the user's own settings. Both the extra words and that user setting live
 * in shared defaults, so the fixtures clear them.
 */
#include "agents/agent.h"
#include "agents/agent_args.h"
#include "agents/model_names.h"
#include "platform/defaults.h"
#include "platform/managed_defaults.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_catalogue_test {

// Holds both kinds of quotes, a blank line and a doubled space, so any splitting, trimming or
// shell quoting on the way would change it and fail the comparison.
const QString brief = QStringLiteral("Fix the \"login\" bug\n\nIt's in 'auth.cpp'  (twice)");

// Ends with the flag and not its value, so a test completes it by adding the mode as the next
// word, "acceptEdits" or "plan".
const QStringList claudeBase = {"-p", "--input-format", "stream-json", "--output-format", "stream-json", "--verbose",
    "--replay-user-messages", "--permission-mode"};

using Records::agent;

TEST(AgentCatalogueTest, ListsTheSixAgentsInOrderWithTheirAbilities)
{
    // An empty onForeignCode list and no value are different results: codex has an empty list,
    // gemini has none. Neither adds a word to the command line, but the comparison below tells
    // them apart.
    const struct {
        const char* id;
        const char* name;
        bool streamsJSON, runsCommands, steerable, session, allow, budget, plan;
        QStringList modelFlags;
        std::optional<QStringList> onForeignCode;
    } expected[] = {
        {"claude", "Claude Code", true, false, true, true, true, true, true, {"--model"},
            QStringList{"--setting-sources", "user", "--strict-mcp-config"}},
        {"codex", "Codex", false, false, false, false, false, false, false, {"-m", "--model"}, QStringList{}},
        {"gemini", "Gemini CLI", false, false, false, false, false, false, false, {"-m", "--model"}, std::nullopt},
        {"crush", "Crush", false, true, false, false, false, false, false, {"-m", "--model"}, std::nullopt},
        {"opencode", "OpenCode", false, true, false, false, false, false, false, {"-m", "--model"}, std::nullopt},
        {"aider", "Aider", false, true, false, false, false, false, false, {"--model"}, std::nullopt},
    };
    // The loop pairs entries by position, so the sizes have to agree before it indexes the table;
    // hence an assertion that ends the test.
    ASSERT_EQ(Agent::all().size(), std::size(expected));
    for (qsizetype i = 0; i < Agent::all().size(); ++i) {
        const Agent& a = Agent::all().at(i);
        const auto& e = expected[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(a.id, QLatin1String(e.id));
        EXPECT_EQ(a.name, QLatin1String(e.name));
        EXPECT_EQ(a.streamsJSON, e.streamsJSON);
        EXPECT_EQ(a.runsCommands, e.runsCommands);
        EXPECT_EQ(a.steerable, e.steerable);
        // The session, allow, budget and planArgs members are functions that may be unset, and the
        // conversion to bool asks whether the agent has one.
        EXPECT_EQ(bool(a.session), e.session);
        EXPECT_EQ(bool(a.allow), e.allow);
        EXPECT_EQ(bool(a.budget), e.budget);
        EXPECT_EQ(bool(a.planArgs), e.plan);
        EXPECT_EQ(a.modelFlags, e.modelFlags);
        EXPECT_EQ(a.onForeignCode, e.onForeignCode);
    }
}

// The brief takes a different place for different agents: last for codex, second for gemini.
// Claude's arguments leave it out, since its input format is a stream of JSON messages.
TEST(AgentCatalogueTest, EditingRunsTakeTheBriefAsOneUnchangedArgument)
{
    const struct {
        const char* id;
        QStringList args;
    } cases[] = {
        {"claude", claudeBase + QStringList{"acceptEdits"}},
        {"codex", {"exec", "--sandbox", "workspace-write", brief}},
        {"gemini", {"-p", brief, "--approval-mode", "auto_edit"}},
        {"crush", {"run", brief}},
        {"opencode", {"run", brief}},
        {"aider", {"--message", brief, "--yes-always", "--no-auto-commits"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(agent(c.id).args(brief), c.args) << c.id;
}

TEST(AgentCatalogueTest, ClaudePlansInPlanModeAndOthersHaveNoPlanningMode)
{
    EXPECT_EQ(agent("claude").planArgs(brief), claudeBase + QStringList{"plan"});
    // Eight words of the shared base plus the mode make nine.
    EXPECT_EQ(claudeArgs("plan").size(), 9);
    // An unset planArgs is how an agent says it has no planning mode; callers must test it before
    // calling, as commandLine does below.
    for (const char* id : {"codex", "gemini", "crush", "opencode", "aider"})
        EXPECT_FALSE(agent(id).planArgs) << id;
}

TEST(AgentCatalogueTest, ClaudeSessionsBudgetAndAllowedCommands)
{
    const Agent claude = agent("claude");
    const QString id = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    // The second argument says whether the session already exists: the same id follows
    // "--session-id" for a new one and "--resume" for one to continue.
    EXPECT_EQ(claude.session(id, false), (QStringList{"--session-id", id}));
    EXPECT_EQ(claude.session(id, true), (QStringList{"--resume", id}));

    const struct {
        double dollars;
        // Amounts are shown with two decimals. 1.005 gives "1.00" because the nearest double lies
        // slightly below it, while 12.349 rounds up to "12.35".
        const char* shown;
    } budgets[] = {{2.5, "2.50"}, {0.01, "0.01"}, {3.75, "3.75"}, {5, "5.00"}, {1.005, "1.00"}, {12.349, "12.35"}};
    for (const auto& b : budgets)
        EXPECT_EQ(claude.budget(b.dollars), (QStringList{"--max-budget-usd", b.shown})) << b.dollars;

    // A command yields two patterns, one for the bare command and one ending in " *" for the
    // command with arguments, so two commands give four patterns after the flag.
    EXPECT_EQ(claude.allow({"npm test", "make"}),
        (QStringList{"--allowedTools", "Bash(npm test)", "Bash(npm test *)", "Bash(make)", "Bash(make *)"}));
    // With no commands the flag still appears alone; the function does not return an empty list.
    EXPECT_EQ(claude.allow({}), QStringList{"--allowedTools"});
}

TEST(AgentCatalogueTest, IdentityIsTheIdAlone)
{
    // Works on a copy, so the catalogue keeps its entry. Equal agents must also hash alike, or a
    // hashed container could hold the same agent twice after its name changed.
    Agent renamed = agent("codex");
    renamed.name = QStringLiteral("Something else");
    renamed.modelFlags.clear();
    EXPECT_EQ(renamed, agent("codex"));
    EXPECT_EQ(qHash(renamed), qHash(agent("codex")));
    EXPECT_FALSE(agent("codex") == agent("claude"));
    EXPECT_FALSE(Agent::find("Claude")) << "lookup is case-sensitive";
    EXPECT_FALSE(Agent::find("cursor"));
}

// The organisation's file, written by the test; the user's own settings never count.
class ManagedAgentsTest : public ::testing::Test {
protected:
    void TearDown() override { Defaults::shared().remove(key); }

    // Writes one value under the key and opens the file as managed settings. The same path is
    // reused, so the file is truncated, and an earlier value does not survive the next call.
    ManagedDefaults managed(const QJsonValue& value)
    {
        const QString path = folder.path() + QStringLiteral("/managed.json");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(QJsonObject{{key, value}}).toJson());
        // Closing flushes the JSON to disk, which has to happen before the settings object below
        // is given the path.
        file.close();
        return ManagedDefaults(path);
    }

    QTemporaryDir folder;
    const QString key = QStringLiteral("AllowedAgents");
};

TEST_F(ManagedAgentsTest, ReadsAListOrOneTextLowerCased)
{
    // No value and an empty set must not be confused: the first leaves the choice free, the
    // second, as for an empty list below, permits no agent.
    EXPECT_EQ(managedAllowedAgents(ManagedDefaults()), std::nullopt) << "no value: no restriction";
    EXPECT_EQ(managedAllowedAgents(managed(QStringLiteral("Claude"))), (QSet<QString>{"claude"}));
    EXPECT_EQ(managedAllowedAgents(managed(QJsonArray{"Codex", "gemini"})), (QSet<QString>{"codex", "gemini"}));
    EXPECT_EQ(managedAllowedAgents(managed(QJsonArray{})), QSet<QString>{});
    // One wrong element spoils the whole list: "codex" beside the number 2 gives the empty set,
    // not codex alone. A malformed policy therefore restricts more, never less.
    for (const QJsonValue& odd : {QJsonValue(3), QJsonValue(true), QJsonValue(QJsonArray{"codex", 2})})
        EXPECT_EQ(managedAllowedAgents(managed(odd)), QSet<QString>{}) << "an unexpected value allows no agent";
}

TEST_F(ManagedAgentsTest, TheUsersOwnValueRestrictsNothing)
{
    // Uses the very key the organisation's file uses, so the test would notice if a lookup fell
    // back to the user's settings or merged the two.
    Defaults::shared().set(key, QJsonArray{"codex"});
    EXPECT_EQ(managedAllowedAgents(ManagedDefaults()), std::nullopt);
    EXPECT_EQ(managedAllowedAgents(managed(QStringLiteral("gemini"))), QSet<QString>{"gemini"});
}

// The command line a mission composes from the catalogue and these helpers, in
// launch order: base or plan arguments, session and limits, model, the user's
// extra arguments, foreign-code arguments.
QStringList commandLine(
    const Agent& a, bool planning, const QStringList& limits, const std::optional<QString>& model, bool foreign)
{
    // An unset function cannot be called, so an agent without a planning mode falls back to its
    // editing arguments even when planning is asked for.
    const auto& build = planning && a.planArgs ? a.planArgs : a.args;
    // The words from usableAgentArgs are empty when the stored text holds a reserved flag, and a
    // missing onForeignCode adds nothing, so neither case needs a branch here.
    return build(brief) + limits + modelArgs(a, model) + usableAgentArgs(a.id)
        + (foreign ? a.onForeignCode.value_or(QStringList{}) : QStringList{});
}

// The composed line reads the stored extra words, so these are cleared for the whole catalogue
// before and after a test; a leftover would appear in the exact comparisons.
class AgentCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        for (const Agent& a : Agent::all())
            setAgentArgs(a.id, {});
    }
};

TEST_F(AgentCommandLineTest, ComposesEachSituationExactly)
{
    const Agent claude = agent("claude");
    const QString session = QStringLiteral("5c2d1c6e-3b1f-4e0a-9d55-0b1e2f3a4b5c");
    const QStringList limits =
        claude.session(session, false) + claude.allow({"npm test", "make"}) + claude.budget(3.75);

    // An editing run with limits and no model: the limits follow the mode directly, in the order
    // session, allowed commands, budget.
    EXPECT_EQ(commandLine(claude, false, limits, std::nullopt, false),
        (claudeBase
            + QStringList{"acceptEdits", "--session-id", session, "--allowedTools", "Bash(npm test)",
                "Bash(npm test *)", "Bash(make)", "Bash(make *)", "--max-budget-usd", "3.75"}));
    // A resumed planning run on foreign code: the mode changes to "plan", the session flag to
    // "--resume", and the arguments for foreign code close the line.
    EXPECT_EQ(commandLine(claude, true, claude.session(session, true), QStringLiteral("opus"), true),
        (claudeBase
            + QStringList{
                "plan", "--resume", session, "--model", "opus", "--setting-sources", "user", "--strict-mcp-config"}));

    // Planning without a planning mode uses the editing arguments.
    EXPECT_EQ(commandLine(agent("codex"), true, {}, QStringLiteral("o3"), true),
        (QStringList{"exec", "--sandbox", "workspace-write", brief, "-m", "o3"}));
    EXPECT_EQ(commandLine(agent("gemini"), false, {}, QStringLiteral("gemini-2.5-pro"), false),
        (QStringList{"-p", brief, "--approval-mode", "auto_edit", "-m", "gemini-2.5-pro"}));
    EXPECT_EQ(commandLine(agent("aider"), false, {}, QStringLiteral("sonnet"), false),
        (QStringList{"--message", brief, "--yes-always", "--no-auto-commits", "--model", "sonnet"}));
}

TEST_F(AgentCommandLineTest, TheUserExtraArgumentsFollowTheModelOrAreDroppedWhole)
{
    const Agent claude = agent("claude");
    // The shell quotes are resolved when the text is split, so the path arrives as one word with
    // its blank and without the quotes.
    setAgentArgs("claude", "--add-dir '/srv/shared docs'");
    EXPECT_EQ(commandLine(claude, false, {}, QStringLiteral("sonnet"), false),
        (claudeBase + QStringList{"acceptEdits", "--model", "sonnet", "--add-dir", "/srv/shared docs"}));

    // "--output-format" is reserved, and it takes the harmless "--add-dir /srv" with it, so the
    // run gets none of the user's words.
    setAgentArgs("claude", "--add-dir /srv --output-format=text");
    EXPECT_EQ(commandLine(claude, false, {}, std::nullopt, false), claudeBase + QStringList{"acceptEdits"});

    // The chosen model o3 does not appear in the result at all: a model flag among the user's
    // words suppresses it, so the agent never receives two.
    setAgentArgs("codex", "--model o4-mini");
    EXPECT_EQ(commandLine(agent("codex"), false, {}, QStringLiteral("o3"), false),
        (QStringList{"exec", "--sandbox", "workspace-write", brief, "--model", "o4-mini"}))
        << "the user's own model flag wins over the chosen model";

    // The user's "--sandbox" is reserved for codex, so it is dropped and the run keeps
    // "workspace-write".
    setAgentArgs("codex", "--sandbox danger-full-access");
    EXPECT_EQ(commandLine(agent("codex"), false, {}, std::nullopt, false),
        (QStringList{"exec", "--sandbox", "workspace-write", brief}));
}

} // namespace agent_catalogue_test
} // namespace
