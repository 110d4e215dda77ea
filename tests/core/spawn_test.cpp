/*
 * Checks what becomes of coroutine tasks that nobody awaits: those started with spawn() and those
 * a TaskSlot runs one at a time. The tasks suspend on a zero timer, so a test has to turn the
 * event loop with waitUntil() before they get any further. Failures are read from the warnings
 * LogCapture collects, successes from counters the tasks raise. In the slot tests a shared Gate
 * decides when a task may go on and records how it ended.
 */
#include "core/spawn.h"
#include "core/task_slot.h"

#include "support/log_capture.h"
#include "support/wait.h"

#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {
// Its own names, apart from the files compiled with it.
namespace spawn_test {

// Resumes on the next turn of the event loop.
QCoro::Task<> nextTurn()
{
    // Lives in the coroutine's frame, so it is still there when it fires and the coroutine
    // resumes.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}

// The message is taken by value: the coroutine keeps its own copy, while a reference could dangle
// by the time it throws.
QCoro::Task<> throwsAfterAWait(QString message)
{
    co_await nextTurn();
    throw std::runtime_error(message.toStdString());
}

// `runs` is written after the wait, so the caller has to keep it alive until the task has ended.
QCoro::Task<int> counts(int* runs)
{
    co_await nextTurn();
    co_return ++*runs;
}

TEST(SpawnTest, AThrowingTaskIsLoggedWithItsOwnerAndWhatItDid)
{
    LogCapture log;
    QObject owner;
    spawn(throwsAfterAWait(QStringLiteral("the stand-in is down")), &owner, QStringLiteral("loading the emoji list"));
    EXPECT_TRUE(log.warnings("quillmore.tasks").isEmpty()) << "nothing is logged before the task has failed";
    ASSERT_TRUE(waitUntil([&] { return !log.warnings("quillmore.tasks").isEmpty(); }));
    const QString line = log.warnings("quillmore.tasks").first();
    EXPECT_TRUE(line.contains(QStringLiteral("QObject: loading the emoji list"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("the stand-in is down"))) << line.toStdString();
}

TEST(SpawnTest, AnOwnerGoneBeforeTheThrowIsNotTouched)
{
    LogCapture log;
    auto owner = std::make_unique<QObject>();
    spawn(throwsAfterAWait(QStringLiteral("late")), owner.get(), QStringLiteral("the poll"));
    owner.reset(); // AddressSanitizer would report a read of it
    ASSERT_TRUE(waitUntil([&] { return !log.warnings("quillmore.tasks").isEmpty(); }));
    EXPECT_TRUE(log.warnings("quillmore.tasks").first().contains(QStringLiteral("its owner is gone")));
}

TEST(SpawnTest, ATaskThatEndsWellLogsNothingAndItsValueIsDropped)
{
    LogCapture log;
    QObject owner;
    int runs = 0;
    spawn(counts(&runs), &owner, QStringLiteral("counting"));
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }));
    // One more round of events, so that a warning logged just after the count went up would still
    // be caught.
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.warnings("quillmore.tasks").isEmpty());
}

// A slot's work: waits for the test's go, then throws or counts.
struct Gate {
    bool open = false;
    int finished = 0;
    int cancelled = 0;
};

QCoro::Task<> gated(std::shared_ptr<Gate> gate, Cancellation cancel, bool fail)
{
    // With the gate already open the task never suspends and never looks at its token. Otherwise
    // it checks the token after each wait and before the gate, so a cancelled task ends as
    // cancelled even if the gate has opened meanwhile.
    while (!gate->open) {
        co_await nextTurn();
        if (cancel.isCancelled()) {
            ++gate->cancelled;
            co_return;
        }
    }
    if (fail)
        throw std::runtime_error("boom");
    ++gate->finished;
}

class TaskSlotTest : public ::testing::Test {
protected:
    void startGated(bool fail)
    {
        // The lambda and the coroutine each hold a share of the gate, so a task that outlives its
        // slot still has one to read.
        slot.start([gate = gate, fail](Cancellation cancel) { return gated(gate, cancel, fail); });
    }

    LogCapture log;
    QObject owner;
    TaskSlot slot{&owner, QStringLiteral("the test's work")};
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

TEST_F(TaskSlotTest, AThrowingTaskIsLoggedAndTheSlotRunsTheNextOne)
{
    startGated(true);
    EXPECT_TRUE(slot.isRunning());
    gate->open = true;
    ASSERT_TRUE(waitUntil([this] { return !slot.isRunning(); }));
    ASSERT_EQ(log.warnings("quillmore.tasks").size(), 1);
    EXPECT_TRUE(log.warnings("quillmore.tasks").first().contains(QStringLiteral("the test's work")));

    // The gate is still open from above, so this task goes straight to its end.
    startGated(false);
    ASSERT_TRUE(waitUntil([this] { return gate->finished == 1; }));
    EXPECT_FALSE(slot.isRunning());
    EXPECT_EQ(log.warnings("quillmore.tasks").size(), 1);
}

TEST_F(TaskSlotTest, StartReplacesCancelStopsAndResetLetsGo)
{
    auto first = std::make_shared<Gate>();
    slot.start([first](Cancellation cancel) { return gated(first, cancel, false); });
    startGated(false); // the first one's token fires
    ASSERT_TRUE(waitUntil([first] { return first->cancelled == 1; }));
    gate->open = true;
    ASSERT_TRUE(waitUntil([this] { return gate->finished == 1; }));
    EXPECT_EQ(first->finished, 0);

    // Shut again, or the next task would finish at once and leave cancel() nothing to stop.
    gate->open = false;
    startGated(false);
    slot.cancel();
    EXPECT_FALSE(slot.isRunning());
    ASSERT_TRUE(waitUntil([this] { return gate->cancelled == 1; })) << "a cancelled task ends at its next check";
    EXPECT_EQ(gate->finished, 1);

    gate->open = false;
    startGated(false);
    // Unlike cancel(), this fires no token: the slot forgets the task, which still waits at the
    // gate and finishes once it opens.
    slot.reset();
    EXPECT_FALSE(slot.isRunning());
    gate->open = true;
    ASSERT_TRUE(waitUntil([this] { return gate->finished == 2; })) << "a task let go of runs to its end";
}

} // namespace spawn_test
} // namespace
