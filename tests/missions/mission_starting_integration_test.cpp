/*
 * Starts missions through the app's model, lets the agent run to its end, and checks the missions
 * file and a follow-up. The run takes real time, so the tests wait up to 30 seconds for it, while
 * the model's clock stands still until a test advances it. An agent has to be added before a
 * mission starts.
 */
#include "support/model_mission_fixture.h"
#include "support/mission_access.h"

using namespace missions_support;

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_starting_integration_test {

class MissionStartingRunTest : public ModelMissionFixture { };

TEST_F(MissionStartingRunTest, ANewMissionRunsAndItsChangesReachTheFileASecondAfterTheLast)
{
    addAgent();
    Mission* mission = start(QStringLiteral("Fix the login page"));
    EXPECT_EQ(
        missionsFileEntries().at(0).toObject().value(QLatin1String("status")).toString(), QStringLiteral("preparing"));
    ASSERT_TRUE(waitUntil([&] { return mission->status().is(Status::done) && runIsOver(mission); }, 30000))
        << logOf(mission);
    // Drops what follows the last dash, the drawn digits, which differ from run to run.
    EXPECT_EQ(mission->branch().section(u'-', 0, -2), QStringLiteral("mission/fix-the-login-page"));
    EXPECT_EQ(
        missionsFileEntries().at(0).toObject().value(QLatin1String("status")).toString(), QStringLiteral("preparing"))
        << "no real time passed on the model's clock";

    // Changes after the first save are held back until 1000 ms have passed on this clock. The
    // flush comes before the read so that the write has reached the file.
    clock.advance(1000);
    model.fileWriter().flush();
    const QJsonObject saved = missionsFileEntries().at(0).toObject();
    EXPECT_EQ(saved, mission->record().toJson());
    EXPECT_EQ(saved.value(QLatin1String("status")).toString(), QStringLiteral("done"));
}

TEST_F(MissionStartingRunTest, AFollowUpUnderTheCapRunsWithTheComposersAgentAndTheRepositorysPlanFlag)
{
    addAgent();
    Mission* mission = start(QStringLiteral("Fix the login page"));
    ASSERT_TRUE(waitUntil([&] { return mission->status().is(Status::done) && runIsOver(mission); }, 30000))
        << logOf(mission);
    Defaults::shared().set(QStringLiteral("missionCap"), 5);
    Defaults::shared().set(QStringLiteral("missionPlanFirst.octo/site"), true);
    // Two cents under the cap of 5, which still lets the follow-up through.
    MissionAccess(mission).setCost(4.98);
    // Naming the mission here makes send add a follow-up to it instead of starting another one.
    model.composer().setContinuing(mission->id());

    model.composer().send(QStringLiteral("Now the footer"), Agent::find(QStringLiteral("claude")).value(), false);

    EXPECT_FALSE(model.overlays().toast());
    EXPECT_EQ(model.missions().missions().size(), 1) << "no new mission";
    EXPECT_FALSE(model.composer().continuing());
    EXPECT_EQ(mission->followUps(), QStringList{QStringLiteral("Now the footer")});
    EXPECT_TRUE(mission->planning());
    ASSERT_TRUE(waitUntil([&] { return !isActive(mission) && runIsOver(mission); }, 30000)) << logOf(mission);
    // One run for the first prompt and one for the follow-up.
    EXPECT_EQ(fakes.invocations(QStringLiteral("claude")).size(), 2) << logOf(mission);
}

} // namespace mission_starting_integration_test
} // namespace
