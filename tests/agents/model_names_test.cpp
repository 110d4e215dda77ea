/*
 * Checks how model ids are shown, how a model is found among command words, and how chosen models
 * are remembered and turned into arguments. The remembered choices and the user's extra arguments
 * live in the shared Defaults, so the tests that touch them use a fixture that clears the keys
 * before and after. There, setMissionModel() stores a choice per repository and agent and also
 * feeds the recent list, while modelArgs() first looks at the user's extra arguments to see
 * whether they already choose a model.
 */
#include "agents/agent_args.h"
#include "agents/model_names.h"
#include "platform/defaults.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace model_names_test {

using Records::agent;

// A shortened id has a family, a major version, and optionally a minor version, an eight-digit
// date and a [1m] suffix. The date is dropped and the suffix becomes (1M).
TEST(ModelDisplayNameTest, ShortensClaudeModelIdsAndKeepsOthers)
{
    // Digits decide the close cases: in claude-sonnet-4-20250514 the eight digits are a date, so
    // the name is Sonnet 4, while 123 fits neither a minor version nor a date and leaves the id
    // untouched.
    const struct {
        const char* id;
        const char* shown;
    } cases[] = {
        {"claude-opus-4-5-20251101", "Opus 4.5"},
        {"claude-sonnet-4-20250514", "Sonnet 4"},
        {"claude-sonnet-4-5[1m]", "Sonnet 4.5 (1M)"},
        {"claude-sonnet-4-5-20250929[1m]", "Sonnet 4.5 (1M)"},
        {"claude-haiku-4-5", "Haiku 4.5"},
        {"CLAUDE-OPUS-4-1", "Opus 4.1"},
        {"claude-fable-5", "Fable 5"},
        {"OPUS", "Opus"},
        {"sonnet", "Sonnet"},
        {"Haiku", "Haiku"},
        {"fable", "Fable"},
        // Outside the pattern the id stays as it came.
        {"claude-3-5-sonnet-20241022", "claude-3-5-sonnet-20241022"},
        {"claude-opus-4-123", "claude-opus-4-123"},
        {"claude-opus-4-5-2025", "claude-opus-4-5-2025"},
        {"claude-opus", "claude-opus"},
        {"opus-4", "opus-4"},
        {"GPT-5-Codex", "GPT-5-Codex"},
        {"o3", "o3"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modelDisplayName(QLatin1String(c.id)), QLatin1String(c.shown)) << c.id;
}

TEST(ModelFlagInArgsTest, FindsTheLastModelTheWordsChoose)
{
    // A flag takes the next word as its value whatever it looks like, so "-m -m" chooses "-m". A
    // flag at the very end chooses nothing, and claude does not know the short form.
    const struct {
        const char* agent;
        QStringList words;
        // Optional, because "--model=" chooses an empty model, which is not the same as choosing
        // none.
        std::optional<QString> model;
    } cases[] = {
        {"codex", {"-m", "o3"}, "o3"},
        {"codex", {"--model=o3"}, "o3"},
        {"codex", {"-m", "o3", "--model", "o4"}, "o4"},
        {"codex", {"-m"}, std::nullopt},
        {"codex", {"-m", "-m"}, "-m"},
        {"codex", {"--model="}, ""},
        {"codex", {"-mo3", "--models", "x"}, std::nullopt},
        {"claude", {"-m", "opus"}, std::nullopt},
        {"claude", {"--model", "--model", "x"}, "--model"},
        {"claude", {"--add-dir", "x", "--model", "opus"}, "opus"},
        {"aider", {"--model", "gpt-4o"}, "gpt-4o"},
        {"codex", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modelFlagInArgs(agent(c.agent), c.words), c.model)
            << c.agent << " " << c.words.join(' ').toStdString();

    // The flags come from the agent, so with its list emptied the same words no longer name a
    // model.
    Agent noModels = agent("codex");
    noModels.modelFlags.clear();
    EXPECT_EQ(modelFlagInArgs(noModels, {"-m", "o3"}), std::nullopt);
}

class RememberedModelsTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Stored keys use the lower-cased repository name, so owner/repo covers every spelling in
    // these tests. A test using another repository or agent has to add its keys here, or its
    // values stay behind for later tests.
    static void clear()
    {
        for (const char* key :
            {"agentArgs.codex", "agentArgs.claude", "missionModel.owner/repo.claude", "missionModel.owner/repo.codex",
                "missionModelsRecent.claude", "missionModelsRecent.codex", "missionPlanFirst.owner/repo"})
            Defaults::shared().remove(QLatin1String(key));
    }
};

TEST_F(RememberedModelsTest, ModelArgsYieldToTheUsersOwnModelFlag)
{
    // The last column holds just what modelArgs() adds, so an empty list beside "-m o3" means the
    // user's own choice stands. A lone "-m" chooses nothing, and the mission's model is added
    // after all.
    const struct {
        const char* agent;
        const char* extra; // the user's extra arguments
        std::optional<QString> model;
        QStringList words;
    } cases[] = {
        {"codex", "", "o3", {"-m", "o3"}},
        {"claude", "", "opus", {"--model", "opus"}},
        {"aider", "", "sonnet", {"--model", "sonnet"}},
        {"codex", "", std::nullopt, {}},
        {"codex", "", "", {}},
        {"codex", "-m o3", "gpt-5", {}},
        {"codex", "--model=o3", "gpt-5", {}},
        {"codex", "-m", "gpt-5", {"-m", "gpt-5"}},
        // A reserved flag drops the extra words, their model flag included.
        {"codex", "-m o3 --full-auto", "gpt-5", {"-m", "gpt-5"}},
        {"claude", "--model haiku --verbose", "opus", {"--model", "opus"}},
        {"claude", "--model haiku", "opus", {}},
    };
    for (const auto& c : cases) {
        // Written for each row, even when empty, so that the words of an earlier row for the same
        // agent do not carry over.
        setAgentArgs(QLatin1String(c.agent), QLatin1String(c.extra));
        EXPECT_EQ(modelArgs(agent(c.agent), c.model), c.words) << c.agent << " extra: " << c.extra;
    }
    Agent noModels = agent("codex");
    noModels.modelFlags.clear();
    // The loop left extra arguments for codex behind. Clearing them makes the missing flags the
    // reason for the empty result.
    setAgentArgs("codex", {});
    EXPECT_EQ(modelArgs(noModels, QStringLiteral("o3")), QStringList{});
}

TEST_F(RememberedModelsTest, RemembersTrimmedModelsPerLowerCasedRepositoryAndAgent)
{
    setMissionModel(QStringLiteral("  o3 \n"), "Owner/Repo", "codex");
    EXPECT_EQ(missionModel("owner/repo", "codex"), QStringLiteral("o3"));
    // Reads the key directly to pin its format; a change to it would lose the choices users have
    // already stored.
    EXPECT_EQ(Defaults::shared().string("missionModel.owner/repo.codex"), QStringLiteral("o3"));
    EXPECT_EQ(missionModel("owner/repo", "claude"), std::nullopt);
    EXPECT_EQ(recentModels("codex"), QStringList{"o3"});

    // A blank choice removes the stored model, and the different spelling of the repository
    // reaches the same entry.
    setMissionModel(QStringLiteral(" "), "OWNER/REPO", "codex");
    EXPECT_EQ(missionModel("Owner/Repo", "codex"), std::nullopt);
    EXPECT_EQ(recentModels("codex"), QStringList{"o3"}) << "a blank choice leaves the recent list alone";

    setMissionModel(QStringLiteral("o4"), "owner/repo", "codex");
    setMissionModel(std::nullopt, "owner/repo", "codex");
    EXPECT_EQ(missionModel("owner/repo", "codex"), std::nullopt);

    // Stored past setMissionModel(), which would have removed the entry instead of keeping an
    // empty one.
    Defaults::shared().set("missionModel.owner/repo.codex", QString());
    EXPECT_EQ(missionModel("owner/repo", "codex"), std::nullopt) << "an empty stored model counts as none";

    // Kept per repository alone, with no agent in the call, and found again under any letter case.
    setPlanFirst(true, "Owner/Repo");
    EXPECT_TRUE(planFirst("owner/repo"));
    setPlanFirst(false, "owner/repo");
    EXPECT_FALSE(planFirst("OWNER/repo"));
}

TEST_F(RememberedModelsTest, RecentModelsKeepSixNewestFirstWithoutRepeatsOrClaudeAliases)
{
    // The alias is remembered as this repository's model but kept out of the recent list.
    setMissionModel(QStringLiteral("opus"), "owner/repo", "claude");
    EXPECT_EQ(missionModel("owner/repo", "claude"), QStringLiteral("opus"));
    EXPECT_EQ(recentModels("claude"), QStringList{});
    // The alias check is case-sensitive: "Opus" is listed although "opus" was skipped.
    rememberRecentModel("Opus", "claude");
    rememberRecentModel("claude-opus-4-5", "claude");
    EXPECT_EQ(recentModels("claude"), (QStringList{"claude-opus-4-5", "Opus"}));
    rememberRecentModel("opus", "codex");
    EXPECT_EQ(recentModels("codex"), QStringList{"opus"}) << "only claude's aliases are skipped";

    // Six new names fill the list and push out the "opus" added above.
    for (const char* model : {"m1", "m2", "m3", "m4", "m5", "m6"})
        rememberRecentModel(QLatin1String(model), "codex");
    EXPECT_EQ(recentModels("codex"), (QStringList{"m6", "m5", "m4", "m3", "m2", "m1"}));
    // A repeated model moves to the front instead of appearing twice, so nothing falls out.
    rememberRecentModel("m3", "codex");
    EXPECT_EQ(recentModels("codex"), (QStringList{"m3", "m6", "m5", "m4", "m2", "m1"}));
    // A seventh name drops the oldest, which is m1, since m3 had been moved up.
    rememberRecentModel("m7", "codex");
    EXPECT_EQ(recentModels("codex"), (QStringList{"m7", "m3", "m6", "m5", "m4", "m2"}));
}

} // namespace model_names_test
} // namespace
