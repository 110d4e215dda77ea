/*
 * Checks that restored missions can be listed and saved before git has worked out their diffs. A
 * real clone with an uncommitted change is stored as a mission's working copy, and loading is
 * paused halfway to save the file, then run to its end.
 */
#include "support/fresh_stored_state.h"
#include "support/manual_clock.h"
#include "support/missions_support.h"
#include "root/app_model.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/temp_repo.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace missions_support;

namespace {
// Its own names, apart from the files compiled with it.
namespace missions_file_integration_test {

class MissionsFileDiffTest : public ::testing::Test {
protected:
    MissionsFileDiffTest() { clearMissionsFile(); }
    ~MissionsFileDiffTest() override { clearMissionsFile(); }

    FreshStoredState fresh;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
};

TEST_F(MissionsFileDiffTest, RestoredMissionsAreSavedWhileTheirDiffsLoad)
{
    TempRepo repo;
    repo.createOrigin();
    const QString worktree = repo.cloneOrigin(QStringLiteral("site"));
    QFile readme(worktree + QStringLiteral("/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::Append));
    readme.write("More.\n");
    readme.close();
    QJsonObject stored = storedRecord(newId());
    stored.insert(QStringLiteral("worktree"), worktree);
    writeMissionsFile(QJsonArray{stored});
    model.repositories().setRepos({Records::repo(QStringLiteral("octo/site"))});

    // The task runs at once until it first has to wait, then hands control back with the list
    // filled. It is kept in a variable so that it can be finished below.
    QCoro::Task<> loading = model.missions().load();
    // The diff is being worked out by git; the mission is in the list already.
    ASSERT_EQ(model.missions().missions().size(), 1);
    EXPECT_TRUE(model.missions().restored());
    const Mission* restored = model.missions().missions().first();
    // Still empty, which shows that the save below happens before the diff is in.
    EXPECT_TRUE(restored->changedFiles().isEmpty());
    Mission* startedMeanwhile = addMissionTo(model, QStringLiteral("Started while the diffs load"));
    saveNow(model);
    EXPECT_EQ(idsOf(missionsFileEntries()),
        (QStringList{stored.value(QLatin1String("id")).toString(), idOf(startedMeanwhile)}));

    finish(std::move(loading));
    // The pointer taken before the load finished is read again, so the diff must be filled into
    // the same mission. One appended line gives one added line.
    EXPECT_EQ(restored->changedFiles(), QStringList{QStringLiteral("README.md")});
    EXPECT_EQ(restored->added(), 1);
}

} // namespace missions_file_integration_test
} // namespace
