/*
 * Checks the content of the welcome slides and the word they use for the agent. walkAgentWord
 * turns the installed agents and the chosen ID into an optional word, and walkSlides puts that
 * word, or a general phrase, into the missions slide. A flag saying that missions are coming soon
 * leaves that slide out.
 */
#include "agents/agent.h"
#include "onboarding/walk_slide.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
namespace walk_slide_test {

// Reduces slides to their picture names, which is enough to compare which slides appear and in
// what order.
QStringList shots(const QList<WalkSlide>& slides)
{
    QStringList names;
    for (const WalkSlide& slide : slides)
        names.append(slide.shot);
    return names;
}

TEST(WalkSlidesTest, TheMissionsSlideShowsOnlyWhenMissionsAreNotComingSoon)
{
    EXPECT_EQ(shots(walkSlides(QStringLiteral("claude"), false)),
        (QStringList{
            QStringLiteral("inbox"), QStringLiteral("review"), QStringLiteral("missions"), QStringLiteral("search")}));
    EXPECT_EQ(shots(walkSlides(QStringLiteral("claude"), true)),
        (QStringList{QStringLiteral("inbox"), QStringLiteral("review"), QStringLiteral("search")}));
}

TEST(WalkSlidesTest, TheMissionsSlideNamesTheAgentOrACodingAgent)
{
    // The missions slide is third when it is shown, so index 2 is valid only with the flag false.
    const auto missions = [](const std::optional<QString>& word) { return walkSlides(word, false)[2].body; };
    EXPECT_EQ(missions(QStringLiteral("codex")),
        QStringLiteral("Ctrl+J starts a mission: describe a change and codex makes it on its own branch. You read the "
                       "diff before anything is pushed."));
    EXPECT_TRUE(missions(std::nullopt).contains(QStringLiteral("describe a change and a coding agent makes it")));
}

struct AgentWordCase {
    const char* name;
    // The order counts: when the chosen agent is missing, the first one here is used. With only
    // claude installed and codex chosen, the word is claude.
    QStringList installed;
    QString chosen;
    // Empty when nothing is installed, even if an agent is chosen; walkSlides then writes "a
    // coding agent".
    std::optional<QString> word;
};

class AgentWordTest : public ::testing::TestWithParam<AgentWordCase> { };

TEST_P(AgentWordTest, IsTheChosenInstalledAgentElseTheFirstInstalled)
{
    QList<Agent> installed;
    for (const QString& id : GetParam().installed)
        installed.append(Records::agent(id));
    EXPECT_EQ(walkAgentWord(installed, GetParam().chosen), GetParam().word);
}

INSTANTIATE_TEST_SUITE_P(Cases, AgentWordTest,
    ::testing::Values(AgentWordCase{"chosenInstalled", {"claude", "codex"}, "codex", QStringLiteral("codex")},
        AgentWordCase{"chosenMissing", {"claude"}, "codex", QStringLiteral("claude")},
        AgentWordCase{"noneInstalled", {}, "claude", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}
}
