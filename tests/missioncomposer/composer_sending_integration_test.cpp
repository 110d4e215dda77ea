/*
 * Runs the mission composer against a whole model with fake agent programs, from typed text to a
 * finished or refused mission. Each test sets up the agents, opens the sheet, enters text and
 * submits it, then reads the outcome from the toast, the sheet, the remaining text and the
 * mission's log. The tests share the rule that accepted text is cleared, while text that was
 * refused or still awaits a confirmation is kept. Where a mission starts, its run is awaited
 * before the test ends.
 */
#include "missioncomposer/composer_state.h"
#include "missioncomposer/mission_composer.h"
#include "model/confirm_request.h"
#include "support/model_mission_fixture.h"
#include "support/mission_access.h"

using namespace missions_support;

namespace {
// Its own names, apart from the files compiled with it.
namespace composer_sending_integration_test {

class ComposerSendingTest : public ModelMissionFixture {
protected:
    // Selects a repository but leaves the composer without a choice of its own. The signed-in user
    // is "me", which makes an issue by hubot somebody else's text.
    ComposerSendingTest()
    {
        model.repositories().setSelectedRepo(QStringLiteral("octo/site"));
        model.composer().setRepo(std::nullopt);
        model.session().setMe(Records::user(QStringLiteral("me")));
    }

    ComposerServices services()
    {
        // The members are filled by position, so this order has to follow the declaration of
        // ComposerServices.
        return {model.session(), model.repositories(), model.navigation(), model.missions(), model.composer(),
            model.overlays(), model.featureGate()};
    }
    // Marks the sheet as shown before building its state, so that a later false proves the
    // composer closed it. No real view exists here, so cameOnScreen is called by hand.
    std::unique_ptr<ComposerState> sheet()
    {
        model.composer().setShowSheet(true);
        auto state = std::make_unique<ComposerState>(
            services(), ComposerState::Place::sheet, Records::repo(QStringLiteral("octo/site")));
        state->cameOnScreen();
        return state;
    }
    // Picks the log lines of one kind in their order, so a check for a step cannot be met by the
    // same words in another kind of line.
    static QStringList linesOf(const Mission* mission, Mission::Line::Kind kind)
    {
        QStringList lines;
        for (const Mission::Line& line : mission->log()) {
            if (line.kind == kind)
                lines.append(line.text);
        }
        return lines;
    }
};

TEST_F(ComposerSendingTest, AMissionStartedFromTheSheetRunsAndTheSheetClosesWithItsToast)
{
    addAgent();
    model.missions().setAgents({Agent::find(QStringLiteral("claude")).value()});
    const auto state = sheet();
    // The spaces and line feed around the text are there to be trimmed: the prompt below must be
    // the bare sentence.
    state->setText(QStringLiteral("  Fix the login page\n"));
    state->submitChosen();

    EXPECT_FALSE(model.composer().showSheet());
    EXPECT_EQ(model.overlays().toast(), QStringLiteral("Mission started · watch it in Missions"));
    EXPECT_EQ(state->text(), QString());
    ASSERT_EQ(model.missions().missions().size(), 1);
    Mission* mission = model.missions().missions().first();
    EXPECT_EQ(mission->prompt(), QStringLiteral("Fix the login page"));
    // Waits for both the status and the end of the run, for at most 30 seconds, because the checks
    // below read its files and log.
    ASSERT_TRUE(waitUntil([&] { return mission->status().is(Status::done) && runIsOver(mission); }, 30000))
        << logOf(mission);
    EXPECT_FALSE(mission->changedFiles().isEmpty()) << logOf(mission);
    const QStringList steps = linesOf(mission, Kind::step);
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const QString& step) {
        return step.startsWith(QStringLiteral("Claude Code started"));
    })) << logOf(mission);

    // A follow-up over the spending cap is refused: the text stays for later.
    Defaults::shared().set(QStringLiteral("missionCap"), 1);
    // Sets the cost to exactly the cap of 1, so reaching the cap is already enough for a refusal.
    MissionAccess(mission).setCost(1);
    ComposerState under(services(), ComposerState::Place::mission, Records::repo(QStringLiteral("octo/site")), mission);
    under.setText(QStringLiteral("Now the footer"));
    under.send();
    EXPECT_EQ(model.overlays().toast(),
        QStringLiteral("This mission has spent $1.00 of its $1 cap. Raise it in Settings › Missions."));
    EXPECT_EQ(under.text(), QStringLiteral("Now the footer"));
    // The refused text must leave no trace: no follow-up is queued, and the agent has still been
    // called only for the first run.
    EXPECT_TRUE(mission->followUps().isEmpty());
    EXPECT_EQ(fakes.invocations(QStringLiteral("claude")).size(), 1);
}

// Sent from the Missions screen, the new mission is already in view: the
// toast says what happened without pointing there.
TEST_F(ComposerSendingTest, TheSheetsToastPointsToMissionsOnlyFromAnotherScreen)
{
    addAgent();
    model.missions().setAgents({Agent::find(QStringLiteral("claude")).value()});
    const struct {
        AppSection section;
        const char* toast;
    } cases[] = {
        {AppSection::inbox, "Mission started · watch it in Missions"},
        {AppSection::missions, "Mission started"},
    };
    for (const auto& c : cases) {
        // The section is set before the sheet opens and is the only thing that differs between the
        // two rounds.
        model.navigation().setSection(c.section);
        const auto state = sheet();
        state->setText(QStringLiteral("Fix the login page"));
        state->submitChosen();
        EXPECT_EQ(model.overlays().toast(), QString::fromUtf8(c.toast));
    }
    // Both rounds share one model, so the mission of the first is still listed after the second.
    ASSERT_EQ(model.missions().missions().size(), 2);
    // Here an end of any kind will do, since the test is about the toast; waiting keeps a run from
    // outliving the test.
    for (Mission* mission : model.missions().missions())
        ASSERT_TRUE(waitUntil([&] { return !isActive(mission) && runIsOver(mission); }, 30000)) << logOf(mission);
}

TEST_F(ComposerSendingTest, RunAnywayStartsAQuotedMissionForACommandRunnerAndItsLogSaysSo)
{
    addAgent({.name = QStringLiteral("aider"), .standardOutput = "Applied the fix.\n"});
    model.missions().setAgents({Agent::find(QStringLiteral("aider")).value()});
    model.missions().setAgentID(QStringLiteral("aider"));
    Conversation issue = Records::issue(QStringLiteral("octo/site"), 7);
    issue.author = QStringLiteral("hubot");
    model.navigation().setSection(AppSection::inbox);
    // Puts the issue by hubot on screen, so the mission quotes another person's words. Together
    // with an agent that runs commands without asking, this is what calls for a confirmation.
    model.navigation().setOnScreen(
        Navigation::OnScreen{Records::repo(QStringLiteral("octo/site")), issue, std::nullopt, false});
    const auto state = sheet();
    state->setText(QStringLiteral("Fix the crash"));
    state->submitChosen();

    ASSERT_TRUE(model.overlays().confirm());
    EXPECT_TRUE(model.missions().missions().isEmpty()) << "nothing runs before the person says so";
    EXPECT_EQ(state->text(), QStringLiteral("Fix the crash"));
    // The person edits the text while the card shows: the card sends what it held.
    state->setText(QStringLiteral("Something else"));
    // Holds its own reference to the card, because clearing the overlay drops the model's and the
    // action is called only after that.
    const std::shared_ptr<const ConfirmRequest> card = model.overlays().confirm();
    model.overlays().setConfirm(nullptr);
    card->action();

    EXPECT_FALSE(model.composer().showSheet());
    EXPECT_EQ(state->text(), QString());
    ASSERT_EQ(model.missions().missions().size(), 1);
    Mission* mission = model.missions().missions().first();
    // The text from before the edit comes first, followed by a blank line and further content, so
    // the prompt was settled when the card was made.
    EXPECT_TRUE(mission->prompt().startsWith(QStringLiteral("Fix the crash\n\n")));
    EXPECT_EQ(mission->untrusted(), QStringLiteral("@hubot"));
    EXPECT_EQ(mission->issue(), 7);
    ASSERT_TRUE(waitUntil([&] { return !isActive(mission) && runIsOver(mission); }, 30000)) << logOf(mission);
    EXPECT_TRUE(mission->status().is(Status::done)) << logOf(mission);
    EXPECT_TRUE(linesOf(mission, Kind::info)
                    .contains(QStringLiteral(
                        "you confirmed it: Aider works on text from @hubot although it runs commands without asking")))
        << logOf(mission);
    EXPECT_EQ(fakes.invocations(QStringLiteral("aider")).size(), 1);
}

TEST_F(ComposerSendingTest, ARefusedStartKeepsTheTextAndTheSheetOpen)
{
    addAgent();
    model.missions().setAgents({Agent::find(QStringLiteral("claude")).value()});
    // Empties the list of repositories before the sheet opens. The sheet is still built with
    // octo/site, so the refusal comes on submitting.
    model.repositories().setRepos({});
    const auto state = sheet();
    state->setText(QStringLiteral("Fix the login page"));
    state->submitChosen();
    EXPECT_EQ(model.overlays().toast(), QStringLiteral("No repository to start the mission in: add one first."));
    EXPECT_TRUE(model.composer().showSheet());
    EXPECT_EQ(state->text(), QStringLiteral("Fix the login page"));
    EXPECT_TRUE(model.missions().missions().isEmpty());
    // Besides listing no mission, the refusal must come before the agent's program is ever called.
    EXPECT_TRUE(fakes.invocations(QStringLiteral("claude")).isEmpty());
}

} // namespace composer_sending_integration_test
} // namespace
