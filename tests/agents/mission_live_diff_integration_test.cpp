#include "agents/mission.h"

#include "support/mission_fixture.h"
#include "core/cancellation.h"
#include "support/task_wait.h"
#include "support/mission_access.h"

#include <QCoroTimer>

#include <QFile>

#include <algorithm>
#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_live_diff_integration_test {

using namespace std::chrono_literals;

// What one followDiff loop did: the pauses it asked for, and whether it returned.
struct Following {
    QList<std::chrono::milliseconds> pauses;
    bool ended = false;
};

// Runs the loop with a pause that records what was asked for and waits only a
// moment, so the test follows many turns without real waiting.
QCoro::Task<> follow(Mission* mission, Cancellation cancel, std::shared_ptr<Following> following)
{
    // Named: GCC 12 destroys a temporary in a co_await expression twice.
    const Mission::LiveDiffPause recordPause = [following](std::chrono::milliseconds pause) -> QCoro::Task<> {
        following->pauses.append(pause);
        co_await QCoro::sleepFor(10ms);
    };
    co_await mission->followDiff(cancel, recordPause);
    following->ended = true;
}

// The loop with its own pauses: ends when cancelled, whatever the pause.
QCoro::Task<> followWithRealPauses(Mission* mission, Cancellation cancel, std::shared_ptr<Following> following)
{
    co_await mission->followDiff(cancel);
    following->ended = true;
}

void touch(const QString& path, const QByteArray& bytes = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class MissionLiveDiffTest : public MissionFixture {
protected:
    // A mission on a worktree of the user's clone whose agent process object is set, as during a run.
    Mission* missionOnWorktree()
    {
        Mission* mission = makeMission();
        worktree = repo.root() + QStringLiteral("/live");
        TempRepo::git(userClone,
            {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("--quiet"), QStringLiteral("-b"),
                mission->branch(), worktree, QStringLiteral("origin/main")});
        MissionAccess(mission).setCheckout(userClone);
        MissionAccess(mission).setWorktree(worktree);
        MissionAccess(mission).setStatus(Mission::Status::of(Status::running));
        MissionAccess(mission).setProcess(firstRun);
        return mission;
    }

    // Agents that only sleep, stopped with the test.
    static ChildProcess* sleeper(QObject* owner)
    {
        QString error;
        ChildProcess* child = ChildProcess::start(
            {QStringLiteral("/bin/sleep"), {QStringLiteral("600")}, {}, std::nullopt}, false, error, owner);
        EXPECT_TRUE(child) << error.toStdString();
        return child;
    }

    QString worktree;
    QObject runs;
    ChildProcess* firstRun = sleeper(&runs);
    ChildProcess* secondRun = sleeper(&runs);
};

TEST_F(MissionLiveDiffTest, FollowsTheAgentsEditsWhileItRunsAndStopsWhenTheRunEnds)
{
    // The agent writes one file, waits for the test, writes another, waits again and ends.
    addAgent(FakeProgram{
        .name = QStringLiteral("claude"),
        .script = "printf 'one\\n' > first.txt\n"
                  "while [ ! -e \"$FAKE_DIR/go-second\" ]; do sleep 0.05; done\n"
                  "printf 'two\\nthree\\n' > second.txt\n"
                  "while [ ! -e \"$FAKE_DIR/go-end\" ]; do sleep 0.05; done\n",
    });
    Mission* mission = makeMission();
    finish(mission->start());
    ASSERT_TRUE(mission->process()) << textsOf(mission).join(QLatin1Char('\n')).toStdString();

    auto following = std::make_shared<Following>();
    follow(mission, Cancellation(), following);

    ASSERT_TRUE(waitUntil([&] { return mission->changedFiles() == QStringList{QStringLiteral("first.txt")}; }));
    EXPECT_EQ(mission->added(), 1);
    touch(fakes.path() + QStringLiteral("/go-second"));
    ASSERT_TRUE(waitUntil([&] {
        return mission->changedFiles() == (QStringList{QStringLiteral("first.txt"), QStringLiteral("second.txt")});
    }));
    EXPECT_EQ(mission->added(), 3);
    EXPECT_EQ(mission->removed(), 0);
    EXPECT_FALSE(following->ended);

    touch(fakes.path() + QStringLiteral("/go-end"));
    ASSERT_TRUE(waitForEnd(mission));
    EXPECT_TRUE(mission->status().is(Status::done));
    ASSERT_TRUE(waitUntil([&] { return following->ended; }));
    ASSERT_GE(following->pauses.size(), 2);
    for (const std::chrono::milliseconds pause : following->pauses) {
        EXPECT_GE(pause, 2s);
        EXPECT_LE(pause, 60s);
    }
}

TEST_F(MissionLiveDiffTest, AMissionThatIsNotActiveIsNotFollowed)
{
    Mission* mission = missionOnWorktree();
    touch(worktree + QStringLiteral("/new.txt"), "x\n");
    MissionAccess(mission).setStatus(Mission::Status::of(Status::done));

    auto following = std::make_shared<Following>();
    follow(mission, Cancellation(), following);

    EXPECT_TRUE(following->ended);
    EXPECT_TRUE(following->pauses.isEmpty());
    EXPECT_TRUE(mission->diff().isEmpty());
}

TEST_F(MissionLiveDiffTest, CancellingEndsTheLoopDuringItsPause)
{
    Mission* mission = missionOnWorktree();
    MissionAccess(mission).setProcess(nullptr); // nothing to refresh: every turn is a pause of two seconds
    Cancellation cancel;
    auto following = std::make_shared<Following>();
    followWithRealPauses(mission, cancel, following);
    EXPECT_FALSE(following->ended);

    cancel.cancel();
    // Far less than the two seconds the pause would take.
    EXPECT_TRUE(waitUntil([&] { return following->ended; }, 1000));
}

TEST_F(MissionLiveDiffTest, ARefreshFromARunThatWasReplacedIsDroppedAndAFailedOneKeepsTheDiff)
{
    Mission* mission = missionOnWorktree();
    touch(worktree + QStringLiteral("/a.txt"), "a\n");
    touch(worktree + QStringLiteral("/b.txt"), "b\n");

    // The agent was started again while the diff was being read.
    QCoro::Task<> stale = mission->refreshLiveDiff(Cancellation());
    MissionAccess(mission).setProcess(secondRun);
    finish(std::move(stale));
    EXPECT_TRUE(mission->diff().isEmpty());
    EXPECT_TRUE(mission->changedFiles().isEmpty());

    // The same, but the caller gave up meanwhile.
    Cancellation cancelled;
    QCoro::Task<> abandoned = mission->refreshLiveDiff(cancelled);
    cancelled.cancel();
    finish(std::move(abandoned));
    EXPECT_TRUE(mission->diff().isEmpty());

    finish(mission->refreshLiveDiff(Cancellation()));
    EXPECT_EQ(mission->changedFiles(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    const QList<DiffLine> shown = mission->diff();

    // git cannot read the worktree any more: what was shown stays.
    QDir(worktree).removeRecursively();
    finish(mission->refreshLiveDiff(Cancellation()));
    EXPECT_EQ(mission->diff(), shown);
    EXPECT_EQ(mission->changedFiles(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

} // namespace mission_live_diff_integration_test
} // namespace
