// The page data's one coalesced change: what each write notes, and that a
// burst of writes reaches the views as one change after the turn.

#include "page_model_fixture.h"

#include "support/case_name.h"

#include <QCoreApplication>
#include <QSignalSpy>

namespace {
// Its own names, apart from the files compiled with it.
namespace page_data_changes_test {

using Change = ConversationData::Change;

// One row of the table: a write and all the parts it must note, which can be more than one, as for
// the diff. The write runs twice on the same data and has to give an equal value each time.
struct WriteCase {
    const char* name;
    std::function<void(ConversationData&)> write;
    ConversationData::Changes parts;
};

// Lets GoogleTest print a failing case by its name.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// The flags of every `changed` after the turn ends.
QList<ChangeCoalescer::Flags> changesAfterTheTurn(QSignalSpy& spy)
{
    // The changes are held until the event loop runs, so without this the spy would still be
    // empty.
    QCoreApplication::processEvents();
    QList<ChangeCoalescer::Flags> flags;
    // Each entry holds the arguments of one signal, and the flags are the first of them. The const
    // view keeps the loop from detaching the spy's list.
    for (const QList<QVariant>& arguments : std::as_const(spy))
        flags.append(arguments.first().value<ChangeCoalescer::Flags>());
    // Emptied so that the next call reports new changes alone; the check that an equal write notes
    // nothing depends on it.
    spy.clear();
    return flags;
}

class PageDataChanges : public PageModelTest, public ::testing::WithParamInterface<WriteCase> { };

TEST_P(PageDataChanges, EachWriteNotesItsOwnPartOnceAndAnEqualWriteNothing)
{
    const WriteCase& c = GetParam();
    auto p = page(openPull());
    ConversationData& data = p->data();
    // Attached once the page exists, so signals sent while it was being made are not counted.
    QSignalSpy spy(&data.changes(), &ChangeCoalescer::changed);
    c.write(data);
    EXPECT_TRUE(spy.isEmpty()) << "nothing before the turn ends";
    // One entry with exactly these flags: a write that signalled twice, or noted a part it did not
    // touch, would fail.
    EXPECT_EQ(changesAfterTheTurn(spy), QList<ChangeCoalescer::Flags>{ChangeCoalescer::flagsOf(c.parts)});
    c.write(data);
    EXPECT_TRUE(changesAfterTheTurn(spy).isEmpty()) << "the same value again";
}

// A single constant for the pull request, so that writing it again is an equal write both in the
// table and in the burst below.
const GHPull thePull = [] {
    GHPull p;
    p.number = 5;
    p.head.ref = QStringLiteral("feature");
    return p;
}();

// The values are chosen to differ from those of a page just made, or the first write would note
// nothing. The threads case shows that an empty list is news too: having read that there are no
// threads differs from not having read them yet.
INSTANTIATE_TEST_SUITE_P(Writes, PageDataChanges,
    ::testing::Values(WriteCase{"item",
                          [](ConversationData& d) {
                              // Starts from the current item and changes its title alone. On the
                              // second run the title is already "Renamed", so the copy equals what
                              // is stored.
                              Conversation newer = d.item();
                              newer.title = QStringLiteral("Renamed");
                              d.setItem(newer);
                          },
                          Change::item},
        WriteCase{"comments", [](ConversationData& d) { d.setComments({GHComment{.id = 1}}); }, Change::comments},
        WriteCase{"checks",
            [](ConversationData& d) {
                d.setChecks({PRCheck{.name = "build", .state = PRCheck::State::pass}}, QStringLiteral("abc"));
            },
            Change::checks},
        WriteCase{
            "preview", [](ConversationData& d) { d.setPreview(QStringLiteral("https://a.test/")); }, Change::preview},
        WriteCase{"reviews", [](ConversationData& d) { d.setReviews({GHReview{.id = 1}}); }, Change::reviews},
        WriteCase{"behind", [](ConversationData& d) { d.setBehindBy(3); }, Change::behindBy},
        WriteCase{"threads", [](ConversationData& d) { d.setThreads(QList<ReviewThread>{}); }, Change::threads},
        WriteCase{"viewed",
            [](ConversationData& d) {
                d.setViewedFiles({{"a.txt", "VIEWED"}});
            },
            Change::viewedFiles},
        WriteCase{"checks loaded", [](ConversationData& d) { d.setChecksLoaded(true); }, Change::checksLoaded},
        WriteCase{"line comments", [](ConversationData& d) { d.setReviewComments({GHReviewComment{.id = 2}}); },
            Change::reviewComments},
        WriteCase{"pull", [](ConversationData& d) { d.setPull(thePull); }, Change::pull},
        WriteCase{"diff and its keys",
            [](ConversationData& d) {
                // The keys are derived from the diff, so one call notes two parts. The added row
                // is there to give the diff a key; without it the set of keys would stay empty and
                // unchanged.
                d.setDiff({DiffLine{"file", 0, 0, "a.txt"}, DiffLine{"add", 0, 1, "x"}});
            },
            Change::diff | Change::diffKeys},
        WriteCase{"load error", [](ConversationData& d) { d.setLoadError(QStringLiteral("down")); }, Change::loadError},
        WriteCase{"dependencies", [](ConversationData& d) { d.setDeps(DependencyReview::Loading{}); }, Change::deps},
        WriteCase{
            "dependencies' key", [](ConversationData& d) { d.setDepsKey(QStringLiteral("a...b")); }, Change::depsKey},
        WriteCase{"stack", [](ConversationData& d) { d.setStack({StackPull{.number = 4}}); }, Change::stack}),
    CaseName());

using PageDataBurst = PageModelTest;

TEST_F(PageDataBurst, WritesInOneTurnComeOutAsOneChangeWithAllTheirParts)
{
    auto p = page(openPull());
    ConversationData& data = p->data();
    QSignalSpy spy(&data.changes(), &ChangeCoalescer::changed);
    // Four writes in one turn, the last repeating the first. They must come out as one entry with
    // three flags, since the flags are merged and not queued per write.
    data.setPull(thePull);
    data.setChecks({PRCheck{.name = "build", .state = PRCheck::State::running}}, QStringLiteral("abc"));
    data.setBehindBy(2);
    data.setPull(thePull);
    EXPECT_EQ(changesAfterTheTurn(spy),
        QList<ChangeCoalescer::Flags>{ChangeCoalescer::flagsOf(Change::pull | Change::checks | Change::behindBy)});

    MergeGate gate;
    gate.state = QStringLiteral("CLEAN");
    data.setGate(gate);
    // An equal gate still notes its part, which is why the gate is tested here: the table above
    // demands silence from a repeated write. The two calls share a turn and so give one change.
    data.setGate(gate);
    EXPECT_EQ(changesAfterTheTurn(spy), QList<ChangeCoalescer::Flags>{ChangeCoalescer::flagsOf(Change::gate)})
        << "a gate read again is news to the views even when it equals the last";
}

} // namespace page_data_changes_test
} // namespace
