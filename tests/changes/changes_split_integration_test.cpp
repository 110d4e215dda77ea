/*
 * Runs the split against a real git clone. The tests write files or call git, refresh the copy so
 * its status is read again, then drive the split with key commands or direct calls and compare the
 * status, the selection and the toasts. Operations end some time after the call that starts them,
 * so settle() has to come before a check of what git did. The conflict tests start from
 * conflict(), which leaves a merge half done.
 */
#include "changes/changes_requests.h"
#include "support/changes_screen_fixture.h"
#include "changes/changes_split.h"
#include "model/confirm_request.h"
#include "model/overlays.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The split over a real clone; no editor, no file manager.
class ChangesSplitGitTest : public ChangesScreenFixture {
protected:
    // The open callback can stay empty because no preferred app is ever found: the editor key then
    // ends in a toast before there is anything to open.
    ChangesSplitGitTest()
        : overlays(clock)
        , split(*screen, overlays, requests,
              {.preferred = [] { return std::optional<LocalApp>(); },
                  .open = {},
                  .reveal = [](const QString&, const QString&) {}})
    {
    }

    // Waits until every operation the split started has ended.
    void settle()
    {
        // A timeout fails the test but returns only from settle(), so the checks after the call
        // still run.
        ASSERT_TRUE(waitUntil([&] { return split.attemptsRunning() == 0; }));
    }
    // Goes through the requests and not straight to the split, so the tests also cover how a
    // command is handed over and taken.
    void press(ChangesKey key) { requests.setCommand(ChangesCommand{key}); }
    QStringList order() const { return ids(changeOrder(copy->status())); }

    // src/app.txt conflicted by a merge of "other" into main, git in the
    // middle of merging.
    void conflict()
    {
        // Both branches change the same line of src/app.txt from the same starting commit, which
        // is what keeps git from merging it by itself.
        git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("other")});
        write(QStringLiteral("src/app.txt"), "theirs\n");
        commitAll(QStringLiteral("Theirs"));
        git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
        write(QStringLiteral("src/app.txt"), "ours\n");
        commitAll(QStringLiteral("Ours"));
        // git ends with an error when a merge stops at a conflict, so failure is the wanted result
        // and the call must be one that tolerates it.
        EXPECT_FALSE(
            TempRepo::tryGit(clonePath, {QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("other")})
                .succeeded());
        refresh();
        ASSERT_EQ(copy->status().conflicts(), 1);
    }

    Overlays overlays;
    ChangesRequests requests;
    ChangesSplit split;
};

TEST_F(ChangesSplitGitTest, TogglingStagesAndUnstagesAndTheFileStaysPicked)
{
    write(QStringLiteral("README.md"), "# Site, edited\n");
    write(QStringLiteral("src/app.txt"), "one\n");
    refresh();
    split.select(unstagedChange(QStringLiteral("src/app.txt")));

    // Staging turns the id w:src/app.txt into s:src/app.txt. The pick has to follow the path
    // across, or it would name a change that is no longer listed.
    press(ChangesKey::toggle);
    settle();
    EXPECT_EQ(order(), (QStringList{QStringLiteral("s:src/app.txt"), QStringLiteral("w:README.md")}));
    EXPECT_EQ(split.selected(), QStringLiteral("s:src/app.txt"));

    split.toggle(stagedChange(QStringLiteral("src/app.txt")));
    settle();
    EXPECT_EQ(order(), (QStringList{QStringLiteral("w:README.md"), QStringLiteral("w:src/app.txt")}));
    EXPECT_EQ(split.selected(), QStringLiteral("w:src/app.txt"));
    EXPECT_EQ(overlays.toast(), std::nullopt);
}

TEST_F(ChangesSplitGitTest, AStatusChangeAndTheSelectionItRepairsComeOutInOneChange)
{
    write(QStringLiteral("README.md"), "# Site, edited\n");
    write(QStringLiteral("src/app.txt"), "one\n");
    refresh();
    split.select(unstagedChange(QStringLiteral("src/app.txt")));
    settleChanges();
    // Made only after settleChanges(), so that the changes from the first refresh and the select
    // don't reach the spy.
    QSignalSpy spy(&split.changes(), &ChangeCoalescer::changed);
    // Staged behind the split's back: the refresh is how it learns of this, and the selection must
    // be repaired from the new status.
    git({QStringLiteral("add"), QStringLiteral("src/app.txt")});
    refresh();
    EXPECT_EQ(split.selected(), QStringLiteral("s:src/app.txt"));
    // The list is rebuilt from the same change that moves its selection.
    const ChangeCoalescer::Flags both =
        ChangeCoalescer::flagsOf(ChangesSplit::Change::status | ChangesSplit::Change::selected);
    // Comparing with the whole mask asks for both flags in a single signal. Two signals with one
    // flag each would make a plain non-zero test pass, but not this one.
    EXPECT_TRUE(std::any_of(spy.cbegin(), spy.cend(), [both](const QList<QVariant>& arguments) {
        return (arguments.first().value<ChangeCoalescer::Flags>() & both) == both;
    }));
}

TEST_F(ChangesSplitGitTest, AToggleWhileAnotherOperationRunsIsRefusedWithAToast)
{
    write(QStringLiteral("README.md"), "# Site, edited\n");
    write(QStringLiteral("src/app.txt"), "one\n");
    refresh();
    // Not waited for on purpose: the toggle on the next line must find this staging still running.
    // It is refused and not queued, so src/app.txt stays unstaged after settle().
    split.stageChange(unstagedChange(QStringLiteral("README.md")));
    split.toggle(unstagedChange(QStringLiteral("src/app.txt")));
    settle();
    EXPECT_EQ(overlays.toast(), QStringLiteral("Wait for staging to finish."));
    EXPECT_EQ(order(), (QStringList{QStringLiteral("s:README.md"), QStringLiteral("w:src/app.txt")}));
}

TEST_F(ChangesSplitGitTest, KeysWalkTheChangesAndEachPressCounts)
{
    write(QStringLiteral("README.md"), "# Site, edited\n");
    write(QStringLiteral("src/app.txt"), "one\n");
    write(QStringLiteral("new.txt"), "new\n");
    git({QStringLiteral("add"), QStringLiteral("README.md")});
    refresh();
    ASSERT_EQ(order(),
        (QStringList{QStringLiteral("s:README.md"), QStringLiteral("w:new.txt"), QStringLiteral("w:src/app.txt")}));

    // Nothing picked: the first change is shown, so next goes to the second.
    press(ChangesKey::next);
    EXPECT_EQ(split.selected(), QStringLiteral("w:new.txt"));
    // From the second of three changes, two presses reach the third and wrap to the first. If the
    // second, identical command were dropped, the pick would stop at w:src/app.txt.
    press(ChangesKey::next);
    press(ChangesKey::next);
    EXPECT_EQ(split.selected(), QStringLiteral("s:README.md"));
    press(ChangesKey::previous);
    EXPECT_EQ(split.selected(), QStringLiteral("w:src/app.txt"));

    press(ChangesKey::editor);
    EXPECT_EQ(overlays.toast(), QStringLiteral("No editor found"));

    press(ChangesKey::discard);
    ASSERT_TRUE(overlays.confirm());
    EXPECT_EQ(overlays.confirm()->title, QStringLiteral("Discard your changes to app.txt?"));
    // Cleared so that the last check can tell whether the press on the staged file opened a
    // confirm of its own. A staged change can't be discarded with the key.
    overlays.setConfirm(nullptr);
    split.setSelected(QStringLiteral("s:README.md"));
    press(ChangesKey::discard);
    EXPECT_FALSE(overlays.confirm());
}

TEST_F(ChangesSplitGitTest, DiscardingThePickedFileKeepsACopyAndPicksTheNext)
{
    write(QStringLiteral("README.md"), "# Site, mine\n");
    write(QStringLiteral("src/app.txt"), "mine\n");
    refresh();
    split.setSelected(QStringLiteral("w:README.md"));
    press(ChangesKey::discard);
    ASSERT_TRUE(overlays.confirm());
    // The discard runs only from the confirm's action; the key press by itself changed no file.
    overlays.confirm()->action();
    settle();

    EXPECT_EQ(read(QStringLiteral("README.md")), QByteArray("# Site\n"));
    EXPECT_EQ(order(), QStringList{QStringLiteral("w:src/app.txt")});
    EXPECT_EQ(split.selected(), QStringLiteral("w:src/app.txt"));
    ASSERT_EQ(trashed().size(), 1);
    // The trash entry is a folder that holds the file under its own name, so the path has three
    // parts.
    QFile copyOfMine(trashFiles() + u'/' + trashed().first() + QStringLiteral("/README.md"));
    ASSERT_TRUE(copyOfMine.open(QIODevice::ReadOnly));
    EXPECT_EQ(copyOfMine.readAll(), QByteArray("# Site, mine\n"));
}

TEST_F(ChangesSplitGitTest, StageAllLeavesConflictedFilesAndDoesNothingWithOnlyThose)
{
    conflict();
    // With nothing but a conflicted file, stageAll is a quiet no-op: no toast, and the conflict is
    // still there.
    split.stageAll();
    settle();
    EXPECT_EQ(copy->status().conflicts(), 1);
    EXPECT_TRUE(copy->status().staged.isEmpty());
    EXPECT_EQ(overlays.toast(), std::nullopt);

    write(QStringLiteral("notes.txt"), "new\n");
    refresh();
    split.stageAll();
    settle();
    EXPECT_EQ(ids(copy->status().staged), QStringList{QStringLiteral("s:notes.txt")});
    EXPECT_EQ(ids(copy->status().unstaged), QStringList{QStringLiteral("w:src/app.txt")});

    split.unstageAll();
    settle();
    EXPECT_TRUE(copy->status().staged.isEmpty());
}

struct ResolvedCase {
    const char* name;
    QByteArray bytes; // empty: the file is deleted
    bool staged;
};

class StageResolvedTest : public ChangesSplitGitTest, public ::testing::WithParamInterface<ResolvedCase> { };

TEST_P(StageResolvedTest, StagesOnlyAFileWithoutMarkerLines)
{
    conflict();
    const ResolvedCase& c = GetParam();
    if (c.bytes.isEmpty())
        QFile::remove(clonePath + QStringLiteral("/src/app.txt"));
    else
        write(QStringLiteral("src/app.txt"), c.bytes);
    // The check box reaches it as the status listed it: conflicted.
    split.toggle(unstagedChange(QStringLiteral("src/app.txt")));
    settle();
    EXPECT_EQ(copy->status().conflicts(), c.staged ? 0 : 1);
    // The second arm is wrapped in an optional so that both arms of the conditional share one
    // type.
    EXPECT_EQ(overlays.toast(),
        c.staged ? std::nullopt : std::optional(QStringLiteral("app.txt still has conflict markers. Fix them first.")));
}

// A line with the opening or the closing marker blocks staging, even alone: "ours" followed by
// ">>>>>>> other" is refused. A lone ======= line is let through, and so are seven opening signs
// with a letter right after them. A deleted file has no lines to search and counts as resolved.
INSTANTIATE_TEST_SUITE_P(Cases, StageResolvedTest,
    ::testing::Values(ResolvedCase{"Resolved", "ours and theirs\n", true},
        ResolvedCase{"MarkersAsText", "<<<<<<< HEAD\nours\n=======\ntheirs\n>>>>>>> other\n", false},
        ResolvedCase{"OnlyTheClosingMarker", "ours\n>>>>>>> other\n", false},
        // Latin-1 bytes around the markers: not UTF-8, still searched.
        ResolvedCase{
            "MarkersInAFileThatIsNotUtf8", "caf\xe9\n<<<<<<< HEAD\n\xff\xfe\n=======\nb\n>>>>>>> other\n", false},
        ResolvedCase{"OnlySeparatorLines", "ours\n=======\ntheirs\n", true},
        ResolvedCase{"OpeningSignsFollowedByALetter", "<<<<<<<x ours\n", true}, ResolvedCase{"Deleted", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}
