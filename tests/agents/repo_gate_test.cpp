#include "agents/repo_gate.h"

#include "support/wait.h"
#include "support/records.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
// Its own names, apart from the files compiled with it.
namespace repo_gate_test {

using Records::site;

// Waits for the key, records the turn, and holds the key until told to let go.
struct Caller {
    QString name;
    bool holding = false;
};

QCoro::Task<> takeTurn(RepoGate& gate, Caller& caller, QStringList& order)
{
    co_await gate.acquire(site);
    caller.holding = true;
    order.append(caller.name);
}

enum class Outcome { succeeds, throws, cancelledWhileWaiting };

// Guarded set-up work as missions do it: the key is held from acquire until
// the work leaves its scope, whichever way it leaves.
QCoro::Task<> guardedWork(RepoGate& gate, Outcome outcome, const bool& cancelled, bool& ran)
{
    co_await gate.acquire(site);
    RepoGate::Hold hold(gate, site);
    if (cancelled)
        co_return;
    ran = true;
    if (outcome == Outcome::throws)
        throw std::runtime_error("set-up failed");
}

QCoro::Task<> swallowing(QCoro::Task<> work, bool& failed)
{
    try {
        co_await work;
    } catch (const std::runtime_error&) {
        failed = true;
    }
}

TEST(RepoGate, ServesWaitersInArrivalOrderAndNeverFreesTheKeyBetweenThem)
{
    RepoGate gate;
    QStringList order;
    Caller first{QStringLiteral("first")}, second{QStringLiteral("second")}, third{QStringLiteral("third")},
        newcomer{QStringLiteral("newcomer")};

    auto a = takeTurn(gate, first, order);
    EXPECT_TRUE(a.isReady()) << "a free key is taken at once";
    auto b = takeTurn(gate, second, order);
    auto c = takeTurn(gate, third, order);
    EXPECT_FALSE(second.holding);
    EXPECT_FALSE(third.holding);

    gate.release(site);
    // Handed to the second caller, which has not run yet: a newcomer still waits.
    EXPECT_TRUE(gate.busy(site));
    auto d = takeTurn(gate, newcomer, order);
    ASSERT_TRUE(waitUntil([&] { return second.holding; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(third.holding) << "one release resumes one waiter";

    gate.release(site);
    ASSERT_TRUE(waitUntil([&] { return third.holding; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(newcomer.holding);

    gate.release(site);
    ASSERT_TRUE(waitUntil([&] { return newcomer.holding; }));
    gate.release(site);
    EXPECT_FALSE(gate.busy(site)) << "the last holder's release frees the key";

    EXPECT_EQ(order,
        (QStringList{
            QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"), QStringLiteral("newcomer")}));
    Caller later{QStringLiteral("later")};
    auto e = takeTurn(gate, later, order);
    EXPECT_TRUE(e.isReady());
    gate.release(site);
}

TEST(RepoGate, DifferentKeysNeverWaitForEachOther)
{
    RepoGate gate;
    auto one = gate.acquire(RepoGate::key(QStringLiteral("Octo/Site")));
    auto other = gate.acquire(RepoGate::key(QStringLiteral("octo/docs")));
    EXPECT_TRUE(one.isReady());
    EXPECT_TRUE(other.isReady());
    auto sameRepository = gate.acquire(RepoGate::key(QStringLiteral("OCTO/site")));
    EXPECT_FALSE(sameRepository.isReady()) << "spellings of one repository share one key";
    gate.release(site);
    ASSERT_TRUE(waitUntil([&] { return sameRepository.isReady(); }));
    gate.release(site);
    gate.release(QStringLiteral("octo/docs"));
    EXPECT_FALSE(gate.busy(site));
    EXPECT_FALSE(gate.busy(QStringLiteral("octo/docs")));
}

class RepoGateRelease : public ::testing::TestWithParam<Outcome> { };

TEST_P(RepoGateRelease, GuardedWorkGivesTheKeyToTheNextWaiterWhateverItsOutcome)
{
    RepoGate gate;
    auto holder = gate.acquire(site);
    ASSERT_TRUE(holder.isReady());

    bool cancelled = false, ran = false, failed = false;
    auto work = swallowing(guardedWork(gate, GetParam(), cancelled, ran), failed);
    QStringList order;
    Caller next{QStringLiteral("next")};
    auto after = takeTurn(gate, next, order);
    if (GetParam() == Outcome::cancelledWhileWaiting)
        cancelled = true;

    gate.release(site);
    ASSERT_TRUE(waitUntil([&] { return next.holding; })) << "the guarded work released the key";
    EXPECT_TRUE(work.isReady());
    EXPECT_EQ(ran, GetParam() != Outcome::cancelledWhileWaiting);
    EXPECT_EQ(failed, GetParam() == Outcome::throws);
    gate.release(site);
    EXPECT_FALSE(gate.busy(site));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RepoGateRelease,
    ::testing::Values(Outcome::succeeds, Outcome::throws, Outcome::cancelledWhileWaiting),
    [](const ::testing::TestParamInfo<Outcome>& info) {
        switch (info.param) {
        case Outcome::succeeds:
            return "Succeeds";
        case Outcome::throws:
            return "Throws";
        case Outcome::cancelledWhileWaiting:
            return "CancelledWhileWaiting";
        }
        return "Unknown";
    });

TEST(RepoGate, ReleasingAFreeKeyChangesNothing)
{
    RepoGate gate;
    gate.release(site);
    EXPECT_FALSE(gate.busy(site));
    auto taken = gate.acquire(site);
    EXPECT_TRUE(taken.isReady());
    gate.release(site);
}

} // namespace repo_gate_test
} // namespace
