// The page choices' one coalesced change: what each write notes, and the
// order a jump from the checks tab reaches the page in.

#include "pulls/page/page_choices.h"

#include "support/case_name.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {
// Its own names, apart from the files compiled with it.
namespace page_choices_changes_test {

using Change = PageChoices::Change;
using Flags = ChangeCoalescer::Flags;

// The choices and every coalesced change they sent.
class ChoicesTest : public ::testing::Test {
protected:
    // Connected before any test writes, so no change can be missed.
    ChoicesTest()
    {
        QObject::connect(&choices.changes(), &ChangeCoalescer::changed, [this](Flags flags) { seen.append(flags); });
    }
    // What came out once the turns so far, timers too, have run.
    QList<Flags> afterTheTurn()
    {
        // Runs the posted events first and then lets the coalescer's timers finish. The exchange
        // empties `seen`, so each call returns what came out since the previous one and an empty
        // list means that nothing did.
        QCoreApplication::processEvents();
        settleChanges();
        return std::exchange(seen, {});
    }

    PageChoices choices;
    QList<Flags> seen;
};

// One row of the table: a write and the part it must note. The test runs `write` twice, so it has
// to produce an equal value both times.
struct WriteCase {
    const char* name;
    std::function<void(PageChoices&)> write;
    Change part;
};

// Found by GoogleTest through its argument's type; a failing case is then printed by name instead
// of as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class PageChoicesChanges : public ChoicesTest, public ::testing::WithParamInterface<WriteCase> { };

TEST_P(PageChoicesChanges, EachWriteNotesItsOwnPartAfterTheTurnAndAnEqualWriteNothing)
{
    const WriteCase& c = GetParam();
    c.write(choices);
    EXPECT_TRUE(seen.isEmpty()) << "nothing before the turn ends";
    // The list must hold a single entry with this flag alone, so a second signal or an additional
    // part fails too.
    EXPECT_EQ(afterTheTurn(), QList<Flags>{ChangeCoalescer::flagsOf(c.part)});
    c.write(choices);
    EXPECT_TRUE(afterTheTurn().isEmpty()) << "the same value again";
}

// Made once and shared by both runs of the write. A new id in each run would make the second
// request differ from the first, and it would rightly be noted as a change.
const DiffNav theNav{DiffNav::Kind::nextThread, QUuid::createUuid()};
const GHReviewComment theComment = [] {
    GHReviewComment comment;
    comment.id = 7;
    return comment;
}();

INSTANTIATE_TEST_SUITE_P(Writes, PageChoicesChanges,
    ::testing::Values(WriteCase{"tab", [](PageChoices& p) { p.setTab(PageChoices::Tab::checks); }, Change::tab},
        WriteCase{"unfolded", [](PageChoices& p) { p.setUnfolded({"c1"}); }, Change::unfolded},
        WriteCase{"closed", [](PageChoices& p) { p.setClosed({"c1"}); }, Change::closed},
        WriteCase{"unfold all", [](PageChoices& p) { p.setUnfoldAll(true); }, Change::unfoldAll},
        WriteCase{"bot runs", [](PageChoices& p) { p.setOpenBotRuns({"r1"}); }, Change::openBotRuns},
        WriteCase{"diff nav", [](PageChoices& p) { p.setDiffNav(theNav); }, Change::diffNav},
        WriteCase{"jump", [](PageChoices& p) { p.setJumpTo(QStringLiteral("c1")); }, Change::jumpTo},
        WriteCase{"focus comment", [](PageChoices& p) { p.setFocusComment(theComment); }, Change::focusComment},
        WriteCase{"agent diffs", [](PageChoices& p) { p.setOpenAgentDiffs({"a1"}); }, Change::openAgentDiffs},
        WriteCase{"dependencies", [](PageChoices& p) { p.setDepsOpen(true); }, Change::depsOpen}),
    CaseName());

using PageChoicesJump = ChoicesTest;

// Follows a jump from the checks tab to a folded message, from the switch of tabs to the message
// being opened.
TEST_F(PageChoicesJump, FromTheChecksTheConversationComesOutBeforeTheJumpAndTakingItOpensTheMessage)
{
    choices.setTab(PageChoices::Tab::checks);
    choices.setClosed({"c1"});
    // Drains the changes of the setup so that they don't mix with those of the jump.
    afterTheTurn();
    choices.jump(QStringLiteral("c1"));
    EXPECT_EQ(choices.jumpTo(), std::nullopt) << "not before the conversation is built";
    // The jump is held back for a turn. This runs that turn, and the helper below then collects
    // the rest.
    QCoreApplication::processEvents();
    // Two entries, not one with both flags: the views hear of the tab first and can build the
    // conversation before they are told where to scroll.
    EXPECT_EQ(afterTheTurn(),
        (QList<Flags>{ChangeCoalescer::flagsOf(Change::tab), ChangeCoalescer::flagsOf(Change::jumpTo)}));
    EXPECT_EQ(choices.takeJump(), QStringLiteral("c1"));
    EXPECT_TRUE(choices.closed().isEmpty());
    // Taking the jump clears it and removes `c1` from the closed messages. Both happen in the same
    // turn and so come out as one change.
    EXPECT_EQ(afterTheTurn(), QList<Flags>{ChangeCoalescer::flagsOf(Change::closed | Change::jumpTo)});
}

} // namespace page_choices_changes_test
} // namespace
