// The page choices' one coalesced change: what each write notes, and the
// order a jump from the checks tab reaches the page in.

#include "pulls/page/page_choices.h"

#include "support/case_name.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Its own names, apart from the files compiled with it.
namespace page_choices_changes_test {

using Change = PageChoices::Change;

// The flags of every `changed` after the turn ends.
QList<ChangeCoalescer::Flags> changesAfterTheTurn(QSignalSpy& spy)
{
    QCoreApplication::processEvents();
    QList<ChangeCoalescer::Flags> flags;
    for (const QList<QVariant>& arguments : std::as_const(spy))
        flags.append(arguments.first().value<ChangeCoalescer::Flags>());
    spy.clear();
    return flags;
}

struct WriteCase {
    const char* name;
    std::function<void(PageChoices&)> write;
    Change part;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class PageChoicesChanges : public ::testing::TestWithParam<WriteCase> { };

TEST_P(PageChoicesChanges, EachWriteNotesItsOwnPartAfterTheTurnAndAnEqualWriteNothing)
{
    const WriteCase& c = GetParam();
    PageChoices choices;
    QSignalSpy spy(&choices.changes(), &ChangeCoalescer::changed);
    c.write(choices);
    EXPECT_TRUE(spy.isEmpty()) << "nothing before the turn ends";
    EXPECT_EQ(changesAfterTheTurn(spy), QList<ChangeCoalescer::Flags>{ChangeCoalescer::flagsOf(c.part)});
    c.write(choices);
    EXPECT_TRUE(changesAfterTheTurn(spy).isEmpty()) << "the same value again";
}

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

TEST(PageChoicesJump, FromTheChecksTheConversationComesOutBeforeTheJumpAndTakingItOpensTheMessage)
{
    PageChoices choices;
    choices.setTab(PageChoices::Tab::checks);
    choices.setClosed({"c1"});
    QCoreApplication::processEvents();
    QSignalSpy spy(&choices.changes(), &ChangeCoalescer::changed);
    choices.jump(QStringLiteral("c1"));
    EXPECT_EQ(choices.jumpTo(), std::nullopt) << "not before the conversation is built";
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(changesAfterTheTurn(spy),
        (QList<ChangeCoalescer::Flags>{
            ChangeCoalescer::flagsOf(Change::tab), ChangeCoalescer::flagsOf(Change::jumpTo)}));
    EXPECT_EQ(choices.takeJump(), QStringLiteral("c1"));
    EXPECT_EQ(changesAfterTheTurn(spy),
        QList<ChangeCoalescer::Flags>{ChangeCoalescer::flagsOf(Change::closed | Change::jumpTo)});
    EXPECT_TRUE(choices.closed().isEmpty());
}

} // namespace page_choices_changes_test
} // namespace
