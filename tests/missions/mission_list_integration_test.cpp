/*
 * Runs missions with fake agents as real processes and checks what quitting and deleting leave
 * behind in the model, in the missions file and on disk. Work is started and waited for until it
 * reaches a known state, then the model is told to shut down or delete, and the file is read back
 * and compared with the list. Deletion is followed by a flush of the file writer before that
 * comparison, so that pending writes are on disk.
 */
#include "support/model_mission_fixture.h"
#include "support/mission_access.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

using namespace missions_support;

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_list_integration_test {

class ShutDownTest : public ModelMissionFixture { };

TEST_F(ShutDownTest, QuittingStopsEveryAgentInOneGraceSavesTheFileAndLeavesNoProcess)
{
    const QStringList agents{
        QStringLiteral("claude"), QStringLiteral("codex"), QStringLiteral("gemini"), QStringLiteral("opencode")};
    QList<Mission*> running;
    for (const QString& agent : agents) {
        addStubbornAgent(agent);
        // Prepending puts the mission started last at the front, so the log printed when the wait
        // fails is that of the last agent.
        running.prepend(start(QStringLiteral("Fix the login page with ") + agent, agent));
    }
    // Quitting earlier would prove little: each agent must have its grandchild running, and each
    // mission its process, before there is a whole group to stop.
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const QString& agent : agents) {
                if (!fakes.grandchildPid(agent))
                    return false;
            }
            return std::all_of(
                running.cbegin(), running.cend(), [](const Mission* m) { return m->process() != nullptr; });
        },
        30000))
        << logOf(running.first());
    // The ids are collected before quitting, because a mission may have no process object
    // afterwards. Each agent's process id also serves as the id of its group.
    QList<qint64> groups;
    for (const Mission* mission : running)
        groups.append(mission->process()->pid());
    for (const qint64 group : groups)
        ASSERT_GE(processesInGroup(group).size(), 2) << "the agent and its grandchild";
    // Added but not started, so quitting also has to deal with a mission that has no agent at
    // work. With the four agents it makes the five entries expected in the file.
    Mission* preparing = addMissionTo(model, QStringLiteral("Still setting up"));
    model.startPolling();
    ASSERT_TRUE(model.isPolling());

    model.shutDown();

    // Nothing waits between shutDown and these checks, so the statuses and the saved file must be
    // complete when it returns.
    EXPECT_FALSE(model.isPolling());
    for (const Mission* mission : running)
        EXPECT_TRUE(mission->status().is(Status::stopped)) << logOf(mission);
    EXPECT_TRUE(preparing->status().is(Status::stopped));
    EXPECT_TRUE(preparing->cancelled());
    const QJsonArray saved = missionsFileEntries();
    QStringList expected;
    for (const Mission* mission : model.missions().missions())
        expected.append(idOf(mission));
    // Compares the order as well: the entries stand in the file as the missions do in the list.
    EXPECT_EQ(idsOf(saved), expected);
    EXPECT_EQ(saved.size(), 5);
    for (const QJsonValue& entry : saved)
        EXPECT_EQ(entry.toObject().value(QLatin1String("status")).toString(), QStringLiteral("stopped"));

    // The agents ignore SIGTERM: the kill reached each whole group before
    // shutDown returned.
    EXPECT_TRUE(groupsEndWithoutEventLoop(groups));
    ASSERT_TRUE(waitUntil(
        [&] { return std::all_of(running.cbegin(), running.cend(), [](const Mission* m) { return runIsOver(m); }); }));
    // Looked at again after the runs have ended, since the late exit of a killed process must not
    // turn "stopped" into another status.
    EXPECT_TRUE(running.first()->status().is(Status::stopped));
}

TEST_F(ShutDownTest, QuittingBeforeTheFileWasReadWritesNothing)
{
    // A second model that is given no chance to read the file. Saving its list on quitting could
    // replace stored missions it knows nothing about, so no file may appear even though it holds a
    // mission.
    AppModel unread{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    addMissionTo(unread, QStringLiteral("Never saved"));
    unread.startPolling();
    unread.shutDown();
    EXPECT_FALSE(unread.isPolling());
    EXPECT_FALSE(QFileInfo::exists(missionsPath()));
}

TEST_F(ShutDownTest, DeletingAMissionRemovesItsWorktreeItsPlaceAndItsEntry)
{
    addAgent();
    Mission* mission = start(QStringLiteral("Fix the login page"));
    // The status alone is not enough to go on: the run must be over too, or the deletion would
    // meet a run that is still ending.
    ASSERT_TRUE(waitUntil([&] { return mission->status().is(Status::done) && runIsOver(mission); }, 30000))
        << logOf(mission);
    const QString worktree = mission->worktree().value_or(QString());
    ASSERT_TRUE(QFileInfo::exists(worktree));
    Mission* other = addMissionTo(model, QStringLiteral("Another mission"));
    // This mission never runs, so its status is set by hand.
    MissionAccess(other).setStatus(Mission::Status::of(Status::done));
    model.missions().setSelectedMission(mission->id());
    // Another run wrote the file meanwhile, still with this mission's entry.
    const QString theirs = newId();
    // The save after the deletion has to merge with this content: drop the deleted mission, keep
    // the entry from elsewhere and add the other mission, which the file lacks. The expected order
    // is the model's own missions first, then the foreign one.
    writeMissionsFile(QJsonArray{mission->record().toJson(), storedRecord(theirs, QStringLiteral("octo/private"))});

    finish(model.missions().deleteMission(mission));
    model.fileWriter().flush();

    EXPECT_FALSE(QFileInfo::exists(worktree));
    EXPECT_EQ(model.missions().missions(), QList<Mission*>{other});
    EXPECT_FALSE(model.missions().selectedMission());
    EXPECT_TRUE(model.missions().removedMissions().contains(idOf(mission)));
    EXPECT_EQ(idsOf(missionsFileEntries()), (QStringList{idOf(other), theirs}));

    // Again, for a mission no longer listed: its id stays out of the file, the
    // list and another selection stay as they are.
    model.missions().setSelectedMission(other->id());
    writeMissionsFile(QJsonArray{mission->record().toJson()});
    finish(model.missions().deleteMission(mission));
    model.fileWriter().flush();
    EXPECT_EQ(model.missions().missions(), QList<Mission*>{other});
    EXPECT_EQ(model.missions().selectedMission(), other->id());
    EXPECT_EQ(idsOf(missionsFileEntries()), QStringList{idOf(other)});
}

TEST_F(ShutDownTest, AMissionWhoseWorkCannotGoToTheTrashStaysListedAndStoredUntilATryWorks)
{
    addAgent(); // leaves uncommitted work
    Mission* mission = start(QStringLiteral("Fix the login page"));
    ASSERT_TRUE(waitUntil([&] { return mission->status().is(Status::done) && runIsOver(mission); }, 30000))
        << logOf(mission);
    const QString worktree = mission->worktree().value_or(QString());
    model.missions().setSelectedMission(mission->id());
    // A plain file where the Trash keeps what it holds.
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    // Whatever is there goes first, because an existing directory named "files" would keep the
    // plain file from being created.
    QDir(trash).removeRecursively();
    QDir().mkpath(trash);
    QFile blocker(trash + QStringLiteral("/files"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    finish(model.missions().deleteMission(mission));
    model.fileWriter().flush();

    // A failed copy must leave everything as it was. The id in particular may not be noted as
    // removed, or a later save would leave out the entry of a mission that is still listed.
    EXPECT_TRUE(QFileInfo::exists(worktree + QStringLiteral("/notes.txt")));
    EXPECT_EQ(model.missions().missions(), QList<Mission*>{mission});
    EXPECT_EQ(model.missions().selectedMission(), mission->id());
    EXPECT_FALSE(model.missions().removedMissions().contains(idOf(mission)));
    EXPECT_EQ(idsOf(missionsFileEntries()), QStringList{idOf(mission)});
    EXPECT_EQ(model.overlays().toast(),
        QStringLiteral("The uncommitted work couldn't be copied to the Trash, so nothing was deleted."));

    // The blocker is the one thing that changes before the second try, so its success shows that
    // the failed one left nothing in the way of another.
    blocker.remove();
    finish(model.missions().deleteMission(mission));
    model.fileWriter().flush();
    EXPECT_FALSE(QFileInfo::exists(worktree));
    EXPECT_TRUE(model.missions().missions().isEmpty());
    EXPECT_TRUE(missionsFileEntries().isEmpty());
}

} // namespace mission_list_integration_test
} // namespace
