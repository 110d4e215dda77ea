/*
 * Checks the split's rules without running git. The functions for selection, order and wording are
 * called directly, with statuses built from short ids. The fixture tests drive a split over a copy
 * without changes, through direct calls or commands set on the requests, and read the outcome from
 * the selection, the screen's tab and review, and the overlays' toast and confirm. Lambdas answer
 * for the desktop and log what would be opened or revealed. The editor is looked up again at each
 * use, so a test switches it by assigning a member.
 */
#include "agents/agent.h"
#include "changes/changes_requests.h"
#include "changes/changes_screen_state.h"
#include "changes/changes_split.h"
#include "changes/review/self_review.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "model/overlays.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "workingcopy/working_copy.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The kind matters to the row menu and the discard wording; the selection tests leave it at
// modified.
GitChange change(const QString& path, bool staged, GitChange::Kind kind = GitChange::Kind::modified)
{
    return {.path = path, .kind = kind, .staged = staged};
}

// A status from ids: "s:a" is a staged change of a, "w:b" an unstaged one.
GitStatus status(const QStringList& ids)
{
    // The first letter picks the side and mid(2) drops the prefix: "s:a" becomes the path a in the
    // staged list. An id that doesn't begin with s counts as unstaged. The order within each side
    // is kept, and the order tests rely on it.
    GitStatus out;
    for (const QString& id : ids) {
        const GitChange one = change(id.mid(2), id.startsWith(u's'));
        (one.staged ? out.staged : out.unstaged).append(one);
    }
    return out;
}

// Lets the tables write nullptr for "nothing picked", which is not the same as an empty id.
std::optional<QString> id(const char* text) { return text ? std::optional(QString::fromUtf8(text)) : std::nullopt; }

// One repair: the pick held before the status changed from the first list to the second, and the
// pick expected after. The old list is needed as well as the new one, because the neighbour of a
// vanished change can only be found there.
struct KeptCase {
    const char* name;
    QStringList before;
    QStringList after;
    const char* selected;
    const char* kept;
};

class KeptSelectionTest : public ::testing::TestWithParam<KeptCase> { };

// The rules apply in turn: a pick that is still listed stays, then the same path on the other side
// is taken, then the nearest later change of the old order that remains, then the last change
// left. A pick that the old status didn't know falls back to the first change.
TEST_P(KeptSelectionTest, RepairsThePickAfterAStatusChange)
{
    const KeptCase& c = GetParam();
    EXPECT_EQ(keptSelection(id(c.selected), status(c.before), status(c.after)), id(c.kept));
}

// Take NextOfTheOldOrderThatRemains: w:b is picked, and both w:b and w:c vanish. After w:b the old
// order has w:c, which is gone, then w:d, which remains and is picked. In
// DiscardedLastMovesToTheLast nothing followed w:c, so the last change left, w:b, is picked. An
// empty new status gives no pick at all.
INSTANTIATE_TEST_SUITE_P(Cases, KeptSelectionTest,
    ::testing::Values(KeptCase{"NothingPicked", {"w:a", "w:b"}, {"w:b"}, nullptr, nullptr},
        KeptCase{"StillThere", {"w:a", "w:b"}, {"s:a", "w:b"}, "w:b", "w:b"},
        KeptCase{"StagedKeepsThePath", {"w:a", "w:b"}, {"s:a", "w:b"}, "w:a", "s:a"},
        KeptCase{"UnstagedKeepsThePath", {"s:a", "w:b"}, {"w:a", "w:b"}, "s:a", "w:a"},
        KeptCase{"BothSidesPicksTheFirst", {"w:a"}, {"s:a", "w:a"}, "w:a", "w:a"},
        KeptCase{"DiscardedMovesToTheNext", {"w:a", "w:b", "w:c"}, {"w:a", "w:c"}, "w:b", "w:c"},
        KeptCase{"NextOfTheOldOrderThatRemains", {"w:a", "w:b", "w:c", "w:d"}, {"w:a", "w:d"}, "w:b", "w:d"},
        KeptCase{"DiscardedLastMovesToTheLast", {"w:a", "w:b", "w:c"}, {"w:a", "w:b"}, "w:c", "w:b"},
        KeptCase{"EverythingGone", {"w:a"}, {}, "w:a", nullptr},
        KeptCase{"UnknownFallsBackToTheFirst", {"w:a"}, {"w:b", "w:c"}, "w:z", "w:b"},
        KeptCase{"UnknownWithNothingLeft", {"w:a"}, {}, "w:z", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// One key step: 1 for next, -1 for previous. The shown id is the starting point and may be null,
// which means there is no position to step from.
struct StepCase {
    const char* name;
    QStringList order;
    const char* shown;
    int step;
    const char* after;
};

class SteppedSelectionTest : public ::testing::TestWithParam<StepCase> { };

TEST_P(SteppedSelectionTest, MovesThroughTheChangeOrder)
{
    const StepCase& c = GetParam();
    EXPECT_EQ(steppedSelection(changeOrder(status(c.order)), id(c.shown), c.step), id(c.after));
}

// Steps wrap at both ends: from w:c, the third of three, 1 leads to s:a, and from s:a -1 leads
// back to w:c. Without a position, next enters at the first change and previous at the last. With
// a single change the wrap lands on the same one, and with none the result is empty.
INSTANTIATE_TEST_SUITE_P(Cases, SteppedSelectionTest,
    ::testing::Values(StepCase{"NextOfFirst", {"s:a", "w:b", "w:c"}, "s:a", 1, "w:b"},
        StepCase{"NextWrapsAtTheEnd", {"s:a", "w:b", "w:c"}, "w:c", 1, "s:a"},
        StepCase{"PreviousWrapsAtTheStart", {"s:a", "w:b", "w:c"}, "s:a", -1, "w:c"},
        StepCase{"PreviousOfMiddle", {"s:a", "w:b", "w:c"}, "w:b", -1, "s:a"},
        StepCase{"NextWithoutAPosition", {"w:a", "w:b"}, nullptr, 1, "w:a"},
        StepCase{"PreviousWithoutAPosition", {"w:a", "w:b"}, nullptr, -1, "w:b"},
        StepCase{"OneChangeStays", {"w:a"}, "w:a", 1, "w:a"}, StepCase{"NextWithNoChanges", {}, nullptr, 1, nullptr},
        StepCase{"PreviousWithNoChanges", {}, nullptr, -1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChangeOrderTest, StagedComeFirstAndAFileOnBothSidesCountsOnce)
{
    // The file a has a staged and an unstaged part, so the order has three entries but only two
    // files are counted. w:b stays ahead of w:a because each side keeps the status's order and is
    // not sorted by path.
    const GitStatus both = status({"w:b", "w:a", "s:a"});
    QStringList ids;
    for (const GitChange& one : changeOrder(both))
        ids.append(one.id());
    EXPECT_EQ(ids, (QStringList{"s:a", "w:b", "w:a"}));
    EXPECT_EQ(changedFileCount(both), 2);
    EXPECT_EQ(changedFileCount({}), 0);
}

TEST(InProgressTextTest, NamesTheOperationAndTheConflicts)
{
    // The advice is the same in the three cases; only the clause about conflicted files changes.
    // It is singular for 1 and left out altogether for 0.
    const QString advice = QStringLiteral(" Fix the conflicts, stage them and commit, or abort it in Terminal.");
    EXPECT_EQ(ChangesSplit::inProgressText(QStringLiteral("merging"), 2),
        QStringLiteral("Git is in the middle of merging, with 2 files in conflict.") + advice);
    EXPECT_EQ(ChangesSplit::inProgressText(QStringLiteral("rebasing"), 1),
        QStringLiteral("Git is in the middle of rebasing, with 1 file in conflict.") + advice);
    EXPECT_EQ(ChangesSplit::inProgressText(QStringLiteral("cherry picking"), 0),
        QStringLiteral("Git is in the middle of cherry picking.") + advice);
}

// A split over a copy that was never read (no git runs), with the desktop
// answered by the test.
class ChangesSplitTest : public ::testing::Test {
protected:
    // The lambdas capture the fixture and read its members when they are called, not now. Setting
    // the editor in the middle of a test therefore changes the next menu, tip or open.
    ChangesSplitTest()
        : copy(Records::repo(QStringLiteral("octo/site")), QDir::homePath() + QStringLiteral("/code/site"), clock)
        , overlays(clock)
        , split(screen, overlays, requests,
              {.preferred = [this] { return editor; },
                  .open =
                      [this](const LocalApp& app, const QString& folder, const QStringList& files) {
                          // One entry per call: app name, folder, then the files joined by commas.
                          // With no files the entry ends in a space, which the test for opening
                          // the clone expects.
                          opened.append(app.name + u' ' + folder + u' ' + files.join(u','));
                      },
                  .reveal = [this](
                                const QString& path, const QString& folder) { revealed.append(path + u' ' + folder); }})
    {
    }

    // A separator above an entry is written into its title, so one list comparison covers the
    // wording, the order and the grouping.
    QStringList titles(const GitChange& one)
    {
        QStringList out;
        for (const DropItem& item : split.rowMenu(one))
            out.append(item.title + (item.separatorAbove ? QStringLiteral(" /sep") : QString()));
        return out;
    }
    // Builds the menu afresh and runs the entry with this exact title. An unknown title is a
    // failure and not a silent no-op, since otherwise a renamed entry would let checks that
    // nothing happened pass.
    void choose(const GitChange& one, const QString& title)
    {
        for (const DropItem& item : split.rowMenu(one)) {
            if (item.title == title)
                return item.action();
        }
        ADD_FAILURE() << "no entry " << title.toStdString();
    }

    ManualClock clock;
    WorkingCopy copy;
    ChangesScreenState screen{copy};
    Overlays overlays;
    ChangesRequests requests;
    // Declared before the split, like the two logs below, because the split's callbacks use them:
    // they must exist before it and outlive it.
    std::optional<LocalApp> editor;
    QStringList opened;
    QStringList revealed;
    ChangesSplit split;
};

TEST_F(ChangesSplitTest, RowMenuOffersWhatEachKindAllows)
{
    using Kind = GitChange::Kind;
    const QStringList common{
        QStringLiteral("Open in your editor /sep"), QStringLiteral("Show in folder"), QStringLiteral("Copy path")};
    // A staged change can only be unstaged from here; it has no discard entry.
    EXPECT_EQ(titles(change(QStringLiteral("a.txt"), true)), QStringList{QStringLiteral("Unstage")} + common);
    EXPECT_EQ(titles(change(QStringLiteral("a.txt"), false)),
        (QStringList{QStringLiteral("Stage"), QStringLiteral("Discard changes…")} + common));
    EXPECT_EQ(titles(change(QStringLiteral("a.txt"), false, Kind::untracked)),
        (QStringList{QStringLiteral("Stage"), QStringLiteral("Discard changes…")} + common));
    // A conflicted file gets no Stage entry, while discarding it is still offered.
    EXPECT_EQ(titles(change(QStringLiteral("a.txt"), false, Kind::conflicted)),
        QStringList{QStringLiteral("Discard changes…")} + common);
    editor = LocalApp{.id = QStringLiteral("code"), .name = QStringLiteral("Code")};
    // Index 1 is the editor entry, right after Unstage. With an editor known, its name takes the
    // place of the general wording.
    EXPECT_EQ(titles(change(QStringLiteral("a.txt"), true)).at(1), QStringLiteral("Open in Code /sep"));
}

TEST_F(ChangesSplitTest, RowMenuActionsReachTheDesktop)
{
    const GitChange nested = change(QStringLiteral("src/lib/a.txt"), false);
    // The entry is there even when no editor is found; choosing it then gives a toast and opens
    // nothing.
    choose(nested, QStringLiteral("Open in your editor"));
    EXPECT_EQ(overlays.toast(), QStringLiteral("No editor found"));
    EXPECT_TRUE(opened.isEmpty());

    editor = LocalApp{.id = QStringLiteral("code"), .name = QStringLiteral("Code")};
    choose(nested, QStringLiteral("Open in Code"));
    // The folder handed over is the clone's root, not the file's own folder, and the file is given
    // relative to it.
    EXPECT_EQ(opened, QStringList{QStringLiteral("Code ") + copy.path() + QStringLiteral(" src/lib/a.txt")});

    choose(nested, QStringLiteral("Show in folder"));
    choose(change(QStringLiteral("top.txt"), true), QStringLiteral("Show in folder"));
    // Reveal gets the full path and the folder that holds the file. For top.txt that folder is the
    // clone itself, without a slash at the end.
    EXPECT_EQ(revealed,
        (QStringList{copy.path() + QStringLiteral("/src/lib/a.txt ") + copy.path() + QStringLiteral("/src/lib"),
            copy.path() + QStringLiteral("/top.txt ") + copy.path()}));

    choose(nested, QStringLiteral("Copy path"));
    // The copied path is relative to the clone, unlike the full path used for the folder view.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("src/lib/a.txt"));
}

TEST_F(ChangesSplitTest, DiscardAsksFirstInWordsForTheKind)
{
    split.confirmDiscard(change(QStringLiteral("notes.md"), false, GitChange::Kind::untracked));
    ASSERT_TRUE(overlays.confirm());
    EXPECT_EQ(overlays.confirm()->title, QStringLiteral("Discard your changes to notes.md?"));
    // At the top level the title already says the whole path, so there is no subject. For
    // src/app.txt below, the title has only app.txt and the subject carries the full path.
    EXPECT_EQ(overlays.confirm()->subject, std::nullopt);
    EXPECT_EQ(overlays.confirm()->message, QStringLiteral("The file is deleted. A copy goes to the Trash first."));
    EXPECT_EQ(overlays.confirm()->confirm, QStringLiteral("discard"));
    EXPECT_TRUE(overlays.confirm()->destructive);
    EXPECT_EQ(overlays.confirm()->anchor, std::nullopt);

    // Asked while the first confirm is still open: the new one simply takes its place.
    split.confirmDiscard(change(QStringLiteral("src/app.txt"), false));
    EXPECT_EQ(overlays.confirm()->title, QStringLiteral("Discard your changes to app.txt?"));
    EXPECT_EQ(overlays.confirm()->subject, QStringLiteral("src/app.txt"));
    EXPECT_EQ(overlays.confirm()->message,
        QStringLiteral(
            "The file goes back to how it was at the last commit (or as staged). A copy of your version goes to the Trash first."));
}

TEST_F(ChangesSplitTest, KeysWithoutChangesMoveToNothingAndDoNothing)
{
    split.setSelected(QStringLiteral("w:gone"));
    for (ChangesKey key : {ChangesKey::next, ChangesKey::previous}) {
        // Set again for each key, because the key before has just cleared the pick; otherwise the
        // second round would start from nothing and prove less.
        split.setSelected(QStringLiteral("w:gone"));
        split.handleKey(key);
        EXPECT_EQ(split.selected(), std::nullopt);
    }
    // With no change to act on, even the editor key stays silent and doesn't say that no editor
    // was found. The review key does nothing because no hook has been set.
    for (ChangesKey key : {ChangesKey::toggle, ChangesKey::editor, ChangesKey::discard, ChangesKey::review})
        split.handleKey(key);
    EXPECT_EQ(overlays.toast(), std::nullopt);
    EXPECT_FALSE(overlays.confirm());
    EXPECT_EQ(split.attemptsRunning(), 0);
}

TEST_F(ChangesSplitTest, CommandsAreTakenOnceEach)
{
    QSignalSpy focus(&split, &ChangesSplit::commitFocusWanted);
    requests.setCommand(ChangesCommand{ChangesKey::commit});
    // Taken while it is being set, which empties the slot. That is why the same command set again
    // counts as a new press, and the signal comes twice.
    EXPECT_EQ(requests.command(), std::nullopt);
    requests.setCommand(ChangesCommand{ChangesKey::commit});
    EXPECT_EQ(focus.count(), 2);
}

TEST_F(ChangesSplitTest, ReviewStartsWithTheHooksAgentAndThenOnlyShowsIt)
{
    EXPECT_FALSE(split.canReview());
    screen.setTab(ChangesTab::all);
    // Without a hook there is nothing that could supply an agent, so this has no effect and shows
    // no toast.
    split.startReview();
    EXPECT_EQ(screen.review(), nullptr);

    std::optional<Agent> agent;
    split.setReviewHook({.agent = [&] { return agent; }});
    // Having a hook is enough to offer the review, even while it finds no agent. The missing agent
    // is reported only when a review is asked for, and the tab then stays where it was.
    EXPECT_TRUE(split.canReview());
    EXPECT_EQ(split.reviewTip(),
        QStringLiteral("Have your agent review what isn't on ") + copy.repo().defaultBranch + QStringLiteral(" yet"));
    requests.setCommand(ChangesCommand{ChangesKey::review});
    EXPECT_EQ(overlays.toast(), QStringLiteral("Install Claude Code, Codex or Gemini CLI to review your changes."));
    EXPECT_EQ(screen.review(), nullptr);
    EXPECT_EQ(screen.tab(), ChangesTab::all);

    // The hook holds a reference to this local, so the tip names the agent at once.
    agent = Agent::find(QStringLiteral("codex"));
    EXPECT_EQ(split.reviewTip(),
        QStringLiteral("Have Codex review what isn't on ") + copy.repo().defaultBranch + QStringLiteral(" yet"));
    // Made before the command, so the change that follows can't be missed. It is gathered and sent
    // later from the event loop, hence the wait.
    QSignalSpy reviews(&split.changes(), &ChangeCoalescer::changed);
    requests.setCommand(ChangesCommand{ChangesKey::review});
    SelfReview* review = screen.review();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->agent().id, QStringLiteral("codex"));
    EXPECT_EQ(screen.tab(), ChangesTab::review);
    ASSERT_TRUE(reviews.wait());
    EXPECT_TRUE(reviews.first().first().value<ChangeCoalescer::Flags>()
        & ChangeCoalescer::flagsOf(ChangesSplit::Change::review));
    EXPECT_EQ(split.reviewTip(), QStringLiteral("Back to the files"));

    // The key never leaves the review; the button goes between it and the files.
    requests.setCommand(ChangesCommand{ChangesKey::review});
    // The same object as before: pressing the key again begins no second review.
    EXPECT_EQ(screen.review(), review);
    EXPECT_EQ(screen.tab(), ChangesTab::review);
    // From the review tab the button leads to the file tab, and from the all tab, tried below, to
    // the review.
    split.toggleReview();
    EXPECT_EQ(screen.tab(), ChangesTab::file);
    EXPECT_EQ(split.reviewTip(), QStringLiteral("Show the review"));
    screen.setTab(ChangesTab::all);
    split.toggleReview();
    EXPECT_EQ(screen.tab(), ChangesTab::review);
    screen.setTab(ChangesTab::all);
    split.startReview();
    EXPECT_EQ(screen.tab(), ChangesTab::review);
    EXPECT_EQ(screen.review(), review);
}

TEST_F(ChangesSplitTest, AReviewRequestIsServedOnlyForThisRepository)
{
    requests.setStartReview(QStringLiteral("octo/other"));
    // There is one slot, so this request replaces the one for the other repository.
    requests.setStartReview(QStringLiteral("octo/site"));
    // Without the hook the request waits for it.
    EXPECT_EQ(requests.startReview(), QStringLiteral("octo/site"));
    // Setting the hook serves the request that was waiting and clears it, with no new request
    // needed.
    split.setReviewHook({.agent = [] { return Agent::find(QStringLiteral("claude")); }});
    EXPECT_EQ(requests.startReview(), std::nullopt);
    SelfReview* first = screen.review();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(screen.tab(), ChangesTab::review);

    // A review that ended (this clone can't be read) is replaced.
    ASSERT_FALSE(first->isWorking());
    // Leaves the review tab first, so that coming back to it can only be the work of the next
    // request.
    screen.setTab(ChangesTab::file);
    requests.setStartReview(QStringLiteral("octo/site"));
    EXPECT_NE(screen.review(), first);
    EXPECT_EQ(screen.tab(), ChangesTab::review);
    requests.setStartReview(QStringLiteral("octo/other"));
    // A request for another repository is left in the slot and not thrown away, so it can still be
    // served elsewhere.
    EXPECT_EQ(requests.startReview(), QStringLiteral("octo/other"));
}

TEST(ReviewLabelTest, NamesTheReviewsState)
{
    using Kind = SelfReview::State::Kind;
    // The state decides first and the count second: a failed review with 2 findings reads "review
    // !" and one being fixed with 3 reads "fixing…". Only done and fixed look at the count, with
    // the tick for 0 and the number otherwise. An empty state means there is no review.
    const struct {
        std::optional<Kind> state;
        qsizetype findings;
        const char* label;
    } cases[] = {
        {std::nullopt, 0, "review"},
        {Kind::failed, 2, "review !"},
        {Kind::reading, 0, "reviewing…"},
        {Kind::reviewing, 0, "reviewing…"},
        {Kind::fixing, 3, "fixing…"},
        {Kind::done, 0, "reviewed ✓"},
        {Kind::fixed, 0, "reviewed ✓"},
        {Kind::done, 3, "review · 3"},
        {Kind::fixed, 1, "review · 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangesSplit::reviewLabel(c.state, c.findings), QString::fromUtf8(c.label)) << c.label;
}

TEST_F(ChangesSplitTest, AFindingOutsideTheChangesOpensInTheEditor)
{
    // The copy's status has no changes, so this path can't be picked in the list and the editor is
    // the way to show it. The line number doesn't reach the open callback, which takes only files.
    const SelfReview::Finding finding{.path = QStringLiteral("src/gone.txt"), .line = 3};
    split.openFinding(finding);
    EXPECT_EQ(overlays.toast(), QStringLiteral("No editor found"));
    editor = LocalApp{.id = QStringLiteral("code"), .name = QStringLiteral("Code")};
    split.openFinding(finding);
    EXPECT_EQ(opened, QStringList{QStringLiteral("Code ") + copy.path() + QStringLiteral(" src/gone.txt")});
}

TEST_F(ChangesSplitTest, OpeningTheCloneSaysWhereWithTheHomeAsTilde)
{
    split.openClone();
    // Without an editor the toast still names the folder, but the open callback isn't called.
    EXPECT_EQ(overlays.toast(), QStringLiteral("Opening ~/code/site"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(split.openCloneTip(), QStringLiteral("Open ~/code/site in your editor"));
    editor = LocalApp{.id = QStringLiteral("code"), .name = QStringLiteral("Code")};
    split.openClone();
    EXPECT_EQ(opened, QStringList{QStringLiteral("Code ") + copy.path() + u' '});
    EXPECT_EQ(split.openCloneTip(), QStringLiteral("Open ~/code/site in Code"));
}

TEST_F(ChangesSplitTest, PickingARowLeavesTheReviewTabOnly)
{
    screen.setTab(ChangesTab::review);
    // The change need not be in the status: select takes it as given. From the review tab it moves
    // to the file tab so the pick can be seen, while the all tab, checked below, stays.
    split.select(change(QStringLiteral("a.txt"), false));
    EXPECT_EQ(split.selected(), QStringLiteral("w:a.txt"));
    EXPECT_EQ(screen.tab(), ChangesTab::file);
    screen.setTab(ChangesTab::all);
    split.select(change(QStringLiteral("b.txt"), true));
    EXPECT_EQ(split.selected(), QStringLiteral("s:b.txt"));
    EXPECT_EQ(screen.tab(), ChangesTab::all);
}

}
