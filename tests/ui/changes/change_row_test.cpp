/*
 * Checks the functions behind the changes list on plain values, with no view or window made here.
 * The mark, the check box words and the row's geometry are each asked for directly. The geometry
 * is tested both ways: frames are computed for a rectangle, then points inside those frames are
 * looked up in the same rectangle and must name the part they came from. The last test covers
 * which entries stand in for an empty status.
 */
#include "ui/changes/change_list_view.h"
#include "ui/changes/change_row.h"
#include "ui/kit/palette.h"

#include <gtest/gtest.h>

namespace {

using Kind = GitChange::Kind;

TEST(ChangeRowTest, KindMarksTellTheKind)
{
    const QList<std::tuple<Kind, QString, QColor, QString>> table{
        {Kind::added, "A", Palette::good, "added"},
        {Kind::modified, "M", Palette::dim, "modified"},
        {Kind::deleted, "D", Palette::danger, "deleted"},
        {Kind::renamed, "R", Palette::warn, "renamed"},
        {Kind::copied, "C", Palette::warn, "copied"},
        {Kind::typeChanged, "T", Palette::dim, "type changed"},
        {Kind::untracked, "?", Palette::good, "new, not tracked yet"},
        {Kind::conflicted, "U", Palette::danger, "has conflicts"},
    };
    // The eight kinds run in one test, so the word streamed with the colour check tells which row
    // of the table failed.
    for (const auto& [kind, letter, colour, word] : table) {
        const ChangeKindMark mark = changeKindMark(kind);
        EXPECT_EQ(mark.letter, letter);
        EXPECT_EQ(mark.colour, colour) << word.toStdString();
        EXPECT_EQ(mark.word, word);
    }
}

TEST(ChangeRowTest, CheckBoxSaysWhatAClickDoes)
{
    EXPECT_EQ(changeCheckText(true), QStringLiteral("[x]"));
    EXPECT_EQ(changeCheckText(false), QStringLiteral("[ ]"));
    EXPECT_EQ(changeCheckTip(true), QStringLiteral("Unstage"));
    EXPECT_EQ(changeCheckTip(false), QStringLiteral("Stage"));
}

TEST(ChangeRowTest, TheFolderFollowsTheNameAndLosesItsHeadFirst)
{
    // A file at the top of the repository has no folder to show, so its frame must be empty.
    const GitChange top{.path = QStringLiteral("README.md")};
    EXPECT_TRUE(changeRowFrames(top, QRectF(0, 0, 300, changeRowHeight)).folder.isEmpty());

    const GitChange deep{.path = QStringLiteral("packages/server/src/handlers/session.ts")};
    const ChangeRowFrames wide = changeRowFrames(deep, QRectF(0, 0, 600, changeRowHeight));
    EXPECT_EQ(wide.folderText, QStringLiteral("packages/server/src/handlers"));
    EXPECT_GT(wide.folder.left(), wide.name.right());

    // At 240 wide the name keeps the width it had at 600 and the folder alone gives way. It is cut
    // from the left, so the folder nearest the file, handlers, stays readable.
    const ChangeRowFrames narrow = changeRowFrames(deep, QRectF(0, 0, 240, changeRowHeight));
    EXPECT_EQ(narrow.name.width(), wide.name.width());
    EXPECT_TRUE(narrow.folderText.startsWith(QStringLiteral("…")));
    EXPECT_TRUE(narrow.folderText.endsWith(QStringLiteral("handlers")));
    // The folder must end 8 short of the row's right edge: 240 - 8 = 232, with half a pixel of
    // tolerance.
    EXPECT_LE(narrow.folder.right(), 240 - 8 + 0.5);
    EXPECT_EQ(changeRowPartAt(deep, QRectF(0, 0, 240, changeRowHeight), narrow.check.center()), changeRowCheck);
    EXPECT_EQ(changeRowPartAt(deep, QRectF(0, 0, 240, changeRowHeight), narrow.kind.center()), changeRowKind);
    EXPECT_EQ(changeRowPartAt(deep, QRectF(0, 0, 240, changeRowHeight), narrow.name.center()), changeRowBody);
}

TEST(ChangeListEntriesTest, NothingBeforeTheFirstReadAndOneLineWhenClean)
{
    // The flag tells "not read yet" from "read and clean". Both come with an empty status, but
    // only the second may say that there is nothing to show.
    EXPECT_TRUE(ChangeListView::entriesFor({}, false).isEmpty());
    const QList<ChangeListView::Entry> clean = ChangeListView::entriesFor({}, true);
    ASSERT_EQ(clean.size(), 1);
    EXPECT_EQ(clean.first().kind, ChangeListView::Entry::Kind::empty);
}

}
