#include "model_mission_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace missions_support;

namespace {

class ShutDownTest : public ModelMissionFixture {};

TEST_F(ShutDownTest, QuittingStopsEveryAgentSavesTheFileAndLeavesNoProcess)
{
    addStubbornAgent(QStringLiteral("claude"));
    addStubbornAgent(QStringLiteral("codex"));
    Mission* first = start(QStringLiteral("Fix the login page"));
    Mission* second = start(QStringLiteral("Tidy the footer"), QStringLiteral("codex"));
    // Waits for the grandchildren as well; shutting down earlier could pass without a whole
    // process group to kill.
    ASSERT_TRUE(waitUntil([&] {
        return first->process() && second->process() && fakes.grandchildPid(QStringLiteral("claude"))
            && fakes.grandchildPid(QStringLiteral("codex"));
    }, 30000)) << logOf(first) << "\n" << logOf(second);
    // Taken while the processes run, as the ids are needed after the shutdown. Each agent's
    // process id also serves as the id of its group.
    const QList<qint64> groups {first->process()->processId(), second->process()->processId()};
    for (const qint64 group : groups)
        ASSERT_GE(processesInGroup(group).size(), 2) << "the agent and its grandchild";
    // Has no agent started for it, so it checks that shutDown also stops and cancels a mission
    // that has nothing to kill.
    Mission* preparing = addMissionTo(model, QStringLiteral("Still setting up"));
    const Cancellation poll;
    model.setPollTask(poll);

    model.shutDown();

    EXPECT_TRUE(poll.isCancelled());
    EXPECT_TRUE(first->status().is(Status::stopped));
    EXPECT_TRUE(second->status().is(Status::stopped));
    EXPECT_TRUE(preparing->status().is(Status::stopped));
    EXPECT_TRUE(preparing->cancelled());
    // Nothing is waited for between shutDown and this read, so the file must have been written by
    // the time the call returned.
    const QJsonArray saved = missionsFileEntries();
    EXPECT_EQ(idsOf(saved), (QStringList {idOf(second), idOf(first), idOf(preparing)}));
    for (const QJsonValue& entry : saved)
        EXPECT_EQ(entry.toObject().value(QLatin1String("status")).toString(), QStringLiteral("stopped"));

    // The agents ignore SIGTERM: the kill reached each whole group before
    // shutDown returned, not from the engine's ordinary timer.
    EXPECT_TRUE(groupsEndWithoutEventLoop(groups));
    // Only now are the runs given time to report their end, and that late news must not replace
    // the stopped status.
    ASSERT_TRUE(waitUntil([&] { return runIsOver(first) && runIsOver(second); }));
    EXPECT_TRUE(first->status().is(Status::stopped));
}

TEST_F(ShutDownTest, QuittingBeforeTheFileWasReadWritesNothing)
{
    // A second model whose list was never filled from the file. If it saved on quitting, its
    // incomplete list would replace what the file holds.
    AppModel unread {AppModel::Setup {.clock = &clock, .showcase = QStringList {}}};
    addMissionTo(unread, QStringLiteral("Never saved"));
    const Cancellation poll;
    unread.setPollTask(poll);
    unread.shutDown();
    // Polling ends all the same; only the write is left out.
    EXPECT_TRUE(poll.isCancelled());
    EXPECT_FALSE(QFileInfo::exists(missionsPath()));
}

TEST_F(ShutDownTest, DeletingAMissionRemovesItsWorktreeItsPlaceAndItsEntry)
{
    addAgent();
    Mission* mission = start(QStringLiteral("Fix the login page"));
    // Both conditions matter: the status alone does not show that the run is over.
    ASSERT_TRUE(waitUntil([&] { return mission->status().is(Status::done) && runIsOver(mission); }, 30000))
        << logOf(mission);
    // A mission without a worktree gives an empty path, which fails the next check instead of
    // passing the later one by accident.
    const QString worktree = mission->worktree().value_or(QString());
    ASSERT_TRUE(QFileInfo::exists(worktree));
    Mission* other = addMissionTo(model, QStringLiteral("Another mission"));
    other->setStatus(Mission::Status::of(Status::done));
    model.setSelectedMission(mission->id());
    // Another run wrote the file meanwhile, still with this mission's entry.
    const QString theirs = newId();
    // Holds the mission about to be deleted and one this model doesn't know, so the save has to
    // drop the first and keep the second.
    writeMissionsFile(QJsonArray {mission->record().toJson(), storedRecord(theirs, QStringLiteral("octo/private"))});

    finish(model.deleteMission(mission));

    EXPECT_FALSE(QFileInfo::exists(worktree));
    EXPECT_EQ(model.missions(), QList<Mission*> {other});
    EXPECT_FALSE(model.selectedMission());
    // The id is remembered, so that an old entry in the file can't bring the mission back.
    EXPECT_TRUE(model.removedMissions.contains(idOf(mission)));
    EXPECT_EQ(idsOf(missionsFileEntries()), (QStringList {idOf(other), theirs}));

    // Again, for a mission no longer listed: its id stays out of the file, the
    // list and another selection stay as they are.
    model.setSelectedMission(other->id());
    // Puts the deleted entry back and leaves out the foreign one, so the next save should hold
    // only the other mission. The mission is still used here, so the object must outlive its
    // removal from the list.
    writeMissionsFile(QJsonArray {mission->record().toJson()});
    finish(model.deleteMission(mission));
    EXPECT_EQ(model.missions(), QList<Mission*> {other});
    EXPECT_EQ(model.selectedMission(), other->id());
    EXPECT_EQ(idsOf(missionsFileEntries()), QStringList {idOf(other)});
}

TEST_F(ShutDownTest, AMissionWhoseWorkCannotGoToTheTrashStaysListedAndStoredUntilATryWorks)
{
    addAgent(); // leaves uncommitted work
    Mission* mission = start(QStringLiteral("Fix the login page"));
    ASSERT_TRUE(waitUntil([&] { return mission->status().is(Status::done) && runIsOver(mission); }, 30000))
        << logOf(mission);
    const QString worktree = mission->worktree().value_or(QString());
    model.setSelectedMission(mission->id());
    // A plain file where the Trash keeps what it holds.
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    // Emptied first, because an existing "files" folder would keep the blocker from being opened
    // as a file.
    QDir(trash).removeRecursively();
    QDir().mkpath(trash);
    QFile blocker(trash + QStringLiteral("/files"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    finish(model.deleteMission(mission));

    // The uncommitted work is still in place: the copy has to succeed before anything is removed.
    EXPECT_TRUE(QFileInfo::exists(worktree + QStringLiteral("/notes.txt")));
    EXPECT_EQ(model.missions(), QList<Mission*> {mission});
    EXPECT_EQ(model.selectedMission(), mission->id());
    // Marking the id as removed before the copy has worked would drop a mission that is still
    // listed from the next save.
    EXPECT_FALSE(model.removedMissions.contains(idOf(mission)));
    EXPECT_EQ(idsOf(missionsFileEntries()), QStringList {idOf(mission)});
    EXPECT_EQ(model.toast(),
              QStringLiteral("The uncommitted work couldn't be copied to the Trash, so nothing was deleted."));

    // With the way free, the same call goes through, so the failed try must leave nothing behind
    // that stops a second one.
    blocker.remove();
    finish(model.deleteMission(mission));
    EXPECT_FALSE(QFileInfo::exists(worktree));
    EXPECT_TRUE(model.missions().isEmpty());
    EXPECT_TRUE(missionsFileEntries().isEmpty());
}

}
