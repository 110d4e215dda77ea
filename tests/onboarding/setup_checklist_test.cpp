/*
 * Checks the plain functions that supply the text and choices of the setup checklist. Start-up
 * facts go in and three labelled lines come out, the agent row picks its wording from one flag,
 * and the agent chooser turns a list of agents into menu entries whose actions report an ID.
 * Everything is passed in as arguments, so no window or model is needed.
 */
#include "agents/agent.h"
#include "onboarding/setup_checklist.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
namespace setup_checklist_test {

struct FactsCase {
    const char* name;
    SetupFacts facts;
    // The whole list is compared, so the order of the lines, their placeholders and their flags
    // are fixed along with the values.
    QList<ChecklistLine> lines;
};

class ChecklistFactsTest : public ::testing::TestWithParam<FactsCase> { };

TEST_P(ChecklistFactsTest, FillInAsStartUpGoes) { EXPECT_EQ(checklistFacts(GetParam().facts), GetParam().lines); }

const QString signedIn = QStringLiteral("signed in as");
const QString repos = QStringLiteral("repositories");
const QString waiting = QStringLiteral("waiting on you");

// A known count is not enough to show it: with repoCount 3 but ready unset, the repositories line
// still reads "…". Once ready, a count of 0 is shown as "0", not as a placeholder. The waiting
// line depends on everywhereLoaded instead, and its flag is true just while it says "checking…".
INSTANTIATE_TEST_SUITE_P(Cases, ChecklistFactsTest,
    ::testing::Values(
        FactsCase{"beforeSignIn", {}, {{signedIn, "…", false}, {repos, "…", false}, {waiting, "checking…", true}}},
        FactsCase{"signedInLoading", {.login = QStringLiteral("mona"), .repoCount = 3},
            {{signedIn, "mona", false}, {repos, "…", false}, {waiting, "checking…", true}}},
        FactsCase{"readyInboxLoading", {.ready = true, .login = QStringLiteral("mona"), .repoCount = 12},
            {{signedIn, "mona", false}, {repos, "12", false}, {waiting, "checking…", true}}},
        FactsCase{"allLoaded",
            {.ready = true,
                .login = QStringLiteral("mona"),
                .repoCount = 0,
                .everywhereLoaded = true,
                .waitingFromPeople = 3},
            {{signedIn, "mona", false}, {repos, "0", false}, {waiting, "3", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetupChecklistTest, TheAgentRowSpeaksOfDraftReviewsWhileMissionsAreComingSoon)
{
    EXPECT_EQ(agentRowLabel(true), QStringLiteral("agent for draft reviews"));
    EXPECT_EQ(agentRowTip(true), QStringLiteral("The agent that drafts reviews"));
    EXPECT_EQ(agentRowLabel(false), QStringLiteral("agent for new missions"));
    EXPECT_EQ(agentRowTip(false), QStringLiteral("The agent new missions use"));
    EXPECT_EQ(readinessText(false), QStringLiteral("almost ready"));
    EXPECT_EQ(readinessText(true), QStringLiteral("all set"));
}

TEST(SetupChecklistTest, TheChooserListsTheAgentsWithTheChosenOneCheckedAndPicksByID)
{
    // Captured by reference in the callback, so it has to outlive the calls to the entries'
    // actions.
    QString picked;
    const QList<DropItem> items =
        agentChoices({Records::agent(QStringLiteral("claude")), Records::agent(QStringLiteral("codex"))},
            QStringLiteral("claude"), [&picked](const QString& id) { picked = id; });
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].title, QStringLiteral("claude"));
    EXPECT_EQ(items[0].detail, Records::agent(QStringLiteral("claude")).name);
    EXPECT_TRUE(items[0].checked);
    EXPECT_EQ(items[1].title, QStringLiteral("codex"));
    EXPECT_FALSE(items[1].checked);
    // Picks the entry that is not checked, so the ID reported must come from the entry itself and
    // not from the current choice.
    items[1].action();
    EXPECT_EQ(picked, QStringLiteral("codex"));
}

TEST(SetupChecklistTest, AChosenAgentThatIsNotInstalledChecksNoEntry)
{
    // The chooser does not fall back to the first agent, unlike walkAgentWord, which does. The
    // empty callback is enough because no action is run here.
    const QList<DropItem> items = agentChoices({Records::agent(QStringLiteral("claude"))}, QStringLiteral("aider"), {});
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(items[0].checked);
}

}
}
