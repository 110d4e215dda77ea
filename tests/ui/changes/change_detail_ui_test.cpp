/*
 * Opens the detail pane for one changed file over a real clone and checks its hunk titles, icons,
 * title bar and text selection, and what its buttons do to the index and the file. A test edits or
 * stages files, calls refresh() so that the working copy notices, and hands a staged or unstaged
 * change to open(). Staging runs in the background, so tests wait on copy->status() before they
 * look at the result. Discarding takes other routes: a hunk goes through a confirm request, and
 * the whole file through a command left in changesRequests().
 */
#include "ui/changes/change_detail.h"

#include "changes/changes_requests.h"
#include "changes/diff_texts_load.h"
#include "model/confirm_request.h"
#include "model/overlays.h"
#include "support/ui_snapshot.h"
#include "ui/changes/change_detail_title.h"
#include "ui/changes/diff_pane_fixture.h"
#include "ui/kit/hover_icon.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>

namespace {

class ChangeDetailTest : public DiffPaneFixture {
protected:
    // Returns a shown pane whose text has loaded, so callers can read the document at once. The
    // caller owns the pane, and one used as a temporary is gone at the end of its statement.
    std::unique_ptr<ChangeDetail> open(const GitChange& change, int width = 900)
    {
        auto pane = std::make_unique<ChangeDetail>(*screen, change, services, nullptr, nullptr);
        pane->resize(width, 560);
        pane->show();
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(waitUntil([&] { return pane->load().text().has_value(); }));
        settleChanges();
        return pane;
    }

    // Matches the help text against the accessible name, so the text must fit the wording in
    // force, plain or git. With no match it records a failure and returns null.
    static QAbstractButton* icon(ChangeDetail& pane, const QString& help)
    {
        for (QAbstractButton* button : pane.findChildren<QAbstractButton*>()) {
            if (button->accessibleName() == help)
                return button;
        }
        ADD_FAILURE() << "no icon " << help.toStdString();
        return nullptr;
    }

    // Two hunks in src/long.txt: line 2 and line 30 changed.
    void twoHunks()
    {
        write(QStringLiteral("src/long.txt"), numbered(40));
        commitAll(QStringLiteral("long"));
        QByteArray text = numbered(40, 2, "second");
        text.replace("line 30\n", "thirtieth\n");
        write(QStringLiteral("src/long.txt"), text);
        refresh();
    }

    QString gitOut(const QStringList& arguments) const { return QString::fromUtf8(git(arguments).standardOutput); }
};

TEST_F(ChangeDetailTest, ShowsEachKindOfChangeInPlainWords)
{
    // The guide is committed first because git mv works only on a tracked file.
    write(QStringLiteral("docs/guide.txt"), numbered(6));
    commitAll(QStringLiteral("guide"));
    write(QStringLiteral("src/app.txt"), "one\nTWO\n");
    write(QStringLiteral("notes.txt"), "fresh\nnotes\n");
    QFile::remove(clonePath + QStringLiteral("/README.md"));
    git({QStringLiteral("mv"), QStringLiteral("docs/guide.txt"), QStringLiteral("docs/manual.txt")});
    // Only the last of six lines differs, so the file stays similar enough for git to report a
    // rename instead of a deletion and an addition.
    write(QStringLiteral("docs/manual.txt"), numbered(6, 6, "the end"));
    git({QStringLiteral("add"), QStringLiteral("docs/manual.txt")});
    refresh();

    const auto modified = open(unstagedChange(QStringLiteral("src/app.txt")));
    EXPECT_EQ(modified->document()->texts(), QStringList{QStringLiteral("Lines 1\u20132")});
    EXPECT_TRUE(modified->title()->showsCounts());
    // The last help continues after "Open in " with words this test does not fix, so it is
    // compared with itself here and its beginning is checked separately.
    EXPECT_EQ(modified->iconHelps(),
        (QStringList{QStringLiteral("Put in your next commit"), QStringLiteral("Undo: put the file back as it was"),
            modified->iconHelps().last()}));
    EXPECT_TRUE(modified->iconHelps().last().startsWith(QStringLiteral("Open in ")));
    saveSnapshot(*modified, QStringLiteral("changes"), QStringLiteral("file-diff"));

    const auto untracked = open(unstagedChange(QStringLiteral("notes.txt")));
    EXPECT_EQ(untracked->document()->texts(), QStringList{QStringLiteral("Lines 1\u20132")});
    // A file git does not track yet is staged whole, never by hunk.
    EXPECT_TRUE(untracked->document()->hunkButtonArea(0, 0, WorkingCopy::HunkMove::stage).isEmpty());

    const auto deleted = open(unstagedChange(QStringLiteral("README.md")));
    EXPECT_EQ(deleted->document()->texts(), QStringList{QStringLiteral("Line 1 taken out")});

    const auto renamed = open(stagedChange(QStringLiteral("docs/manual.txt")));
    EXPECT_EQ(renamed->document()->texts(), QStringList{QStringLiteral("Lines 3\u20136")});
    EXPECT_EQ(renamed->iconHelps().first(), QStringLiteral("Leave out of your next commit"));
    // The staged side has two icons where the unstaged change above has three.
    EXPECT_EQ(renamed->iconHelps().size(), 2);
}

TEST_F(ChangeDetailTest, GitWordingShowsTheCommandAndGitHeaders)
{
    write(QStringLiteral("src/app.txt"), "one\nTWO\n");
    git({QStringLiteral("add"), QStringLiteral("src/app.txt")});
    refresh();
    setGitWording(true);
    const auto pane = open(stagedChange(QStringLiteral("src/app.txt")));
    // Git wording adds the command as a line of its own above the hunk header, so one hunk gives
    // two texts.
    EXPECT_EQ(pane->document()->texts(),
        (QStringList{QStringLiteral("$ git diff --cached -- src/app.txt"), QStringLiteral("@@ -1,2 +1,2 @@")}));
    EXPECT_EQ(pane->iconHelps().first(), QStringLiteral("Unstage (git restore --staged)"));
    saveSnapshot(*pane, QStringLiteral("changes"), QStringLiteral("file-diff-git-wording"));

    // The wording changes under an open pane, which has to reword its document and icons without
    // being opened again.
    setGitWording(false);
    EXPECT_EQ(pane->document()->texts(), QStringList{QStringLiteral("Lines 1\u20132")});
    EXPECT_EQ(pane->iconHelps().first(), QStringLiteral("Leave out of your next commit"));
}

TEST_F(ChangeDetailTest, SaysWhyThereIsNoCard)
{
    // The length is passed explicitly because the data starts with a zero byte, where a plain C
    // string would end. Zero bytes are also what makes git treat a file as binary.
    write(QStringLiteral("logo.bin"), QByteArray("\x00\x01\x02PNG", 6));
    commitAll(QStringLiteral("logo"));
    write(QStringLiteral("logo.bin"), QByteArray("\x00\x01\x03PNG", 6));
    // A new file without content has a change to list but no lines, and so no hunk to show.
    write(QStringLiteral("empty.txt"), QByteArray());
    refresh();
    EXPECT_EQ(open(unstagedChange(QStringLiteral("logo.bin")))->document()->texts(),
        QStringList{QStringLiteral("A binary file: there's no text to compare.")});
    EXPECT_EQ(open(unstagedChange(QStringLiteral("empty.txt")))->document()->texts(),
        QStringList{QStringLiteral("No changes in the text (only the file's mode, or it's empty).")});
}

TEST_F(ChangeDetailTest, StagesAndUnstagesOneHunkThroughItsButton)
{
    twoHunks();
    const auto pane = open(unstagedChange(QStringLiteral("src/long.txt")));
    EXPECT_EQ(
        pane->document()->texts(), (QStringList{QStringLiteral("Lines 1\u20135"), QStringLiteral("Lines 27\u201333")}));
    const QRect discard = pane->document()->hunkButtonArea(0, 0, WorkingCopy::HunkMove::discard);
    QTest::mouseMove(pane->document()->viewport(), discard.center());
    saveSnapshot(*pane, QStringLiteral("changes"), QStringLiteral("file-diff-hunk-buttons"));

    click(*pane->document(), pane->document()->hunkButtonArea(0, 1, WorkingCopy::HunkMove::stage));
    ASSERT_TRUE(waitUntil([&] { return !copy->status().staged.isEmpty(); }));
    // Reads the index through git to prove that the second hunk went in and the first stayed out.
    const QString staged = gitOut({QStringLiteral("diff"), QStringLiteral("--cached")});
    EXPECT_TRUE(staged.contains(QStringLiteral("+thirtieth")));
    EXPECT_FALSE(staged.contains(QStringLiteral("+second")));
    // The pane follows the refresh: one hunk is left on this side.
    ASSERT_TRUE(waitUntil([&] { return pane->document()->texts().size() == 1; }));

    const auto stagedPane = open(stagedChange(QStringLiteral("src/long.txt")));
    // The hunk that was number 1 on the unstaged side is number 0 here, because it is the only one
    // staged.
    click(*stagedPane->document(), stagedPane->document()->hunkButtonArea(0, 0, WorkingCopy::HunkMove::unstage));
    ASSERT_TRUE(waitUntil([&] { return copy->status().staged.isEmpty(); }));
    // Unstaging changes the index alone, so the edit must still be in the file.
    EXPECT_TRUE(read(QStringLiteral("src/long.txt")).contains("thirtieth"));
    EXPECT_EQ(model.overlays().toast(), std::nullopt);
}

TEST_F(ChangeDetailTest, AScreenReaderReadsTheHunksAndPressesAHunkButtonWhereItIsPainted)
{
    twoHunks();
    const auto pane = open(unstagedChange(QStringLiteral("src/long.txt")));
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(pane->document());
    ASSERT_NE(access, nullptr);
    QStringList names;
    QList<QAccessibleInterface*> stageButtons;
    for (int i = 0; i < access->childCount(); ++i) {
        QAccessibleInterface* row = access->child(i);
        names.append(row->text(QAccessible::Name));
        if (row->role() == QAccessible::Button && row->text(QAccessible::Name) == QStringLiteral("put in commit"))
            stageButtons.append(row);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Lines 27\u201333")));
    EXPECT_TRUE(names.contains(QStringLiteral("line 30 added: thirtieth")));
    EXPECT_TRUE(names.contains(QStringLiteral("line 30 removed: line 30")));
    // Has to be fatal, since the code below reads stageButtons[1].
    ASSERT_EQ(stageButtons.size(), 2) << names.join(u'|').toStdString();

    // Accessible rectangles are in screen coordinates. childAt() takes the same, while the click
    // needs them mapped to the viewport.
    const QRect second = stageButtons[1]->rect();
    EXPECT_EQ(access->childAt(second.center().x(), second.center().y()), stageButtons[1]);
    // Clicking where the reader says the button is, and finding the right hunk staged, ties the
    // reported rectangle to the painted one.
    click(*pane->document(), QRect(pane->document()->viewport()->mapFromGlobal(second.topLeft()), second.size()));
    ASSERT_TRUE(waitUntil([&] { return !copy->status().staged.isEmpty(); }));
    const QString staged = gitOut({QStringLiteral("diff"), QStringLiteral("--cached")});
    EXPECT_TRUE(staged.contains(QStringLiteral("+thirtieth")));
    EXPECT_FALSE(staged.contains(QStringLiteral("+second")));
}

TEST_F(ChangeDetailTest, DiscardsAHunkOnlyOnceConfirmed)
{
    twoHunks();
    const auto pane = open(unstagedChange(QStringLiteral("src/long.txt")));
    click(*pane->document(), pane->document()->hunkButtonArea(0, 0, WorkingCopy::HunkMove::discard));
    // The shared pointer keeps the request alive after setConfirm(nullptr) clears it from the
    // overlays, so its action can still be run.
    const std::shared_ptr<const ConfirmRequest> request = model.overlays().confirm();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->title, QStringLiteral("Discard this hunk?"));
    EXPECT_EQ(request->subject, QStringLiteral("src/long.txt"));
    EXPECT_TRUE(request->destructive);
    // Asking must not touch the file: the edit is still there until the action runs.
    EXPECT_TRUE(read(QStringLiteral("src/long.txt")).contains("second"));

    model.overlays().setConfirm(nullptr);
    request->action();
    // Read once git is done with the file: it writes it in more than one go.
    ASSERT_TRUE(waitUntil([&] { return !copy->busy() && !read(QStringLiteral("src/long.txt")).contains("second"); }));
    EXPECT_TRUE(read(QStringLiteral("src/long.txt")).contains("line 2\n"));
    EXPECT_TRUE(read(QStringLiteral("src/long.txt")).contains("thirtieth"));
}

TEST_F(ChangeDetailTest, AHunkMoveDuringAnotherOperationEndsInAToast)
{
    twoHunks();
    const auto pane = open(unstagedChange(QStringLiteral("src/long.txt")));
    // Staging is started but not finished, so the click on the hunk button arrives while the
    // working copy is busy and is answered with a toast naming the operation.
    auto running = copy->stage({unstagedChange(QStringLiteral("src/long.txt"))});
    click(*pane->document(), pane->document()->hunkButtonArea(0, 0, WorkingCopy::HunkMove::stage));
    ASSERT_TRUE(waitUntil([&] { return model.overlays().toast().has_value(); }));
    EXPECT_EQ(model.overlays().toast(), QStringLiteral("Wait for staging to finish."));
    finish(std::move(running));
}

TEST_F(ChangeDetailTest, TheDiscardIconHandsTheCommandToTheSplitView)
{
    write(QStringLiteral("src/app.txt"), "one\nTWO\n");
    refresh();
    const auto pane = open(unstagedChange(QStringLiteral("src/app.txt")));
    QAbstractButton* discard = icon(*pane, QStringLiteral("Undo: put the file back as it was"));
    ASSERT_TRUE(discard);
    QTest::mouseClick(discard, Qt::LeftButton);
    // No split view exists in this test to act on the command, so it can be read back here and the
    // file must stay as written.
    ASSERT_TRUE(model.changesRequests().command());
    EXPECT_EQ(model.changesRequests().command()->key, ChangesKey::discard);
    // The pane itself changes nothing.
    EXPECT_EQ(read(QStringLiteral("src/app.txt")), "one\nTWO\n");
}

TEST_F(ChangeDetailTest, TheFileIconsStageAndUnstageTheWholeFile)
{
    twoHunks();
    const auto pane = open(unstagedChange(QStringLiteral("src/long.txt")));
    // Both hunks have to move at once: the unstaged list is empty only when nothing of the file is
    // left behind.
    QTest::mouseClick(icon(*pane, QStringLiteral("Put in your next commit")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return copy->status().unstaged.isEmpty(); }));
    // The icon depends on the side of the change, so unstaging needs a pane opened on the staged
    // entry.
    const auto staged = open(stagedChange(QStringLiteral("src/long.txt")));
    QTest::mouseClick(icon(*staged, QStringLiteral("Leave out of your next commit")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return copy->status().staged.isEmpty(); }));
}

TEST_F(ChangeDetailTest, AConflictedChangeOffersNoStaging)
{
    // The change is made by hand, with no conflict in the clone, since the icons follow from its
    // kind. The pane is built directly because open() would also wait for its text to load.
    const GitChange conflicted{QStringLiteral("src/app.txt"), std::nullopt, GitChange::Kind::conflicted, false};
    auto pane = std::make_unique<ChangeDetail>(*screen, conflicted, services, nullptr, nullptr);
    EXPECT_EQ(pane->iconHelps().size(), 2);
    EXPECT_EQ(pane->iconHelps().first(), QStringLiteral("Undo: put the file back as it was"));
}

TEST_F(ChangeDetailTest, TheTitleClosesUpThenDropsTheStatus)
{
    write(QStringLiteral("src/app.txt"), "one\nTWO\n");
    refresh();
    const auto pane = open(unstagedChange(QStringLiteral("src/app.txt")), 1200);
    EXPECT_TRUE(pane->title()->showsStatus());
    EXPECT_EQ(pane->title()->pieceSpacing(), 22);
    // Somewhere between 1200 and 420 pixels the status gives way, while the counts stay.
    pane->resize(420, 560);
    settleChanges();
    EXPECT_FALSE(pane->title()->showsStatus());
    EXPECT_TRUE(pane->title()->showsCounts());
    // Widening again must bring the status back, so dropping it is not a one-way step.
    pane->resize(1200, 560);
    settleChanges();
    EXPECT_TRUE(pane->title()->showsStatus());
}

TEST_F(ChangeDetailTest, SelectsCodeAcrossLinesAndCopiesIt)
{
    twoHunks();
    const auto pane = open(unstagedChange(QStringLiteral("src/long.txt")));
    HunkDocument& document = *pane->document();
    // Lines: file, hunk, "line 1", "-line 2", "+second", …
    const QRect first = document.lineArea(0, 2);
    const QRect last = document.lineArea(0, 4);
    ASSERT_FALSE(first.isEmpty());
    // Press and release sit a few pixels inside the left and right edges, so that the drag takes
    // in the first and last lines whole.
    QTest::mousePress(document.viewport(), Qt::LeftButton, {}, QPoint(first.left() + 5, first.center().y()));
    QTest::mouseMove(document.viewport(), QPoint(last.right() - 4, last.center().y()));
    QTest::mouseRelease(document.viewport(), Qt::LeftButton, {}, QPoint(last.right() - 4, last.center().y()));
    // Removed and added lines are both selected, without their diff signs.
    EXPECT_EQ(document.selectedText(), QStringLiteral("line 1\nline 2\nsecond"));

    QTest::keyClick(document.viewport(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("line 1\nline 2\nsecond"));

    // A refresh that brings the same text keeps the selection.
    const int tick = copy->tick();
    refresh();
    // A higher tick proves that the working copy was read again; otherwise the selection could
    // survive simply because nothing had reloaded.
    ASSERT_GT(copy->tick(), tick);
    ASSERT_TRUE(waitUntil([&] { return !pane->load().loading(); }));
    settleChanges();
    EXPECT_EQ(document.selectedText(), QStringLiteral("line 1\nline 2\nsecond"));
}

}
