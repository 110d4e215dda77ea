/*
 * Checks that flags noted on a ChangeCoalescer are merged and come out through its `changed`
 * signal once, after the turn of the event loop. The tests run no loop of their own: they note
 * parts, call endTurn() to deliver the posted events, then read what Emits collected or how often
 * a bound function ran. While a Quiet hold exists the merged flags stay back, and once the last
 * hold is gone the emit still needs another endTurn().
 */
#include "core/change_coalescer.h"
#include "ui/kit/bind.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace change_coalescer_test {

// Each part has a bit of its own, so merging notes with | loses none of them. The underlying type
// is the coalescer's Flags, so values fit without narrowing.
enum class Part : ChangeCoalescer::Flags {
    items = 1 << 0,
    selection = 1 << 1,
    sync = 1 << 2,
};
Q_DECLARE_FLAGS(Parts, Part)
Q_DECLARE_OPERATORS_FOR_FLAGS(Parts)

constexpr ChangeCoalescer::Flags flags(Parts parts) { return ChangeCoalescer::flagsOf(parts); }

// Lets the queued emits of the turn that just ended run.
void endTurn() { QCoreApplication::sendPostedEvents(); }

// Every `changed` of a coalescer, in order.
struct Emits {
    explicit Emits(ChangeCoalescer& coalescer)
    {
        QObject::connect(&coalescer, &ChangeCoalescer::changed, &context,
            [this](ChangeCoalescer::Flags flags) { seen.append(flags); });
    }
    // Receiver of the connection: when Emits goes, the connection goes with it, and the lambda
    // can't write to a dead `seen`.
    QObject context;
    QList<ChangeCoalescer::Flags> seen;
};

TEST(ChangeCoalescerTest, NotesOfOneTurnComeOutAfterItAsOneChangeWithAllTheirFlags)
{
    ChangeCoalescer changes;
    Emits emits(changes);
    changes.note(Part::items);
    changes.note(Part::selection);
    // A repeat of a flag already pending: 1 | 2 | 1 is still 3, and no second emit follows.
    changes.note(Part::items);
    EXPECT_TRUE(emits.seen.isEmpty()) << "nothing comes out within the turn";
    EXPECT_EQ(changes.pending(), flags(Part::items | Part::selection));

    endTurn();
    EXPECT_EQ(emits.seen, QList<ChangeCoalescer::Flags>{flags(Part::items | Part::selection)});
    EXPECT_EQ(changes.pending(), 0u);

    changes.note(Part::sync);
    endTurn();
    // A turn without a note: flags left over from the turn before would show up here as a third
    // emit.
    endTurn();
    EXPECT_EQ(emits.seen, (QList<ChangeCoalescer::Flags>{flags(Part::items | Part::selection), flags(Part::sync)}))
        << "a later turn's note comes out alone, once";
}

TEST(ChangeCoalescerTest, AQuietLoadHoldsItsNotesAcrossTurnsAndEmitsOnceAtItsEnd)
{
    ChangeCoalescer changes;
    Emits emits(changes);
    // Noted before the hold begins, so the hold also has to keep back an emit that is already due.
    changes.note(Part::selection);
    {
        const ChangeCoalescer::Quiet load = changes.quiet();
        changes.note(Part::items);
        endTurn();
        changes.note(Part::sync);
        endTurn();
        EXPECT_TRUE(emits.seen.isEmpty()) << "a note from before the load waits with the load's own";
    }
    EXPECT_TRUE(emits.seen.isEmpty()) << "the end of a load still waits for the end of the turn";
    endTurn();
    EXPECT_EQ(emits.seen, QList<ChangeCoalescer::Flags>{flags(Part::items | Part::selection | Part::sync)});
}

TEST(ChangeCoalescerTest, NestedQuietLoadsEmitOnceWhenTheOutermostEnds)
{
    ChangeCoalescer changes;
    Emits emits(changes);
    // On the heap, so that reset() can end this hold at a chosen point, after the inner one has
    // ended with its block.
    auto outer = std::make_unique<ChangeCoalescer::Quiet>(changes.quiet());
    {
        const ChangeCoalescer::Quiet inner = changes.quiet();
        changes.note(Part::items);
    }
    endTurn();
    EXPECT_TRUE(emits.seen.isEmpty()) << "the inner load's end releases nothing while the outer runs";
    changes.note(Part::sync);
    outer.reset();
    endTurn();
    EXPECT_EQ(emits.seen, QList<ChangeCoalescer::Flags>{flags(Part::items | Part::sync)});

    {
        const ChangeCoalescer::Quiet empty = changes.quiet();
    }
    endTurn();
    EXPECT_EQ(emits.seen.size(), 1) << "a load that changed nothing emits nothing";
}

TEST(ChangeCoalescerTest, ACoalescerDestroyedWithAnEmitPendingEmitsNothing)
{
    auto changes = std::make_unique<ChangeCoalescer>();
    Emits emits(*changes);
    changes->note(Part::items);
    auto load = std::make_unique<ChangeCoalescer::Quiet>(changes->quiet());
    // Goes while an emit is pending and a hold is still open; both have to cope with that.
    changes.reset();
    endTurn();
    EXPECT_TRUE(emits.seen.isEmpty());
    load.reset(); // a hold that outlives its coalescer ends without touching it
}

TEST(ChangeCoalescerTest, ABoundViewAppliesNowAndOnceForEachChangeOfItsParts)
{
    ChangeCoalescer changes;
    auto view = std::make_unique<QObject>();
    int applied = 0;
    bind(view.get(), changes, Part::items | Part::selection, [&] { ++applied; });
    EXPECT_EQ(applied, 1) << "applied at once";

    changes.note(Part::items);
    changes.note(Part::selection);
    endTurn();
    EXPECT_EQ(applied, 2) << "one apply for a burst";

    // sync is 4 and the bound parts are 1 | 2 = 3; they share no bit, so the function is not
    // called.
    changes.note(Part::sync);
    endTurn();
    EXPECT_EQ(applied, 2) << "a part the view does not show leaves it alone";

    view.reset();
    changes.note(Part::items);
    endTurn();
    EXPECT_EQ(applied, 2) << "the binding ends with the view";
}

}
}
