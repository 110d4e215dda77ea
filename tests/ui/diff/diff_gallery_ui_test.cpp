// Renders the diff view into PNG files under the build folder
// (ui-snapshots/diff/, or QUILLMORE_SNAPSHOT_DIR), for a person to look at.

#include "ui/diff/diff_view.h"

#include "pulls/diff/diff_anchor.h"
#include "support/manual_clock.h"
#include "support/ui_snapshot.h"
#include "ui/diff/reviewed_diff.h"

#include <QScrollBar>

#include <cmath>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace diff_gallery_ui_test {

// Lets the note areas show their views and the view lay them out.
void settle()
{
    // One turn may post new events, such as a layout request after a note area is shown, and the
    // next turn handles them. Three turns leave room for such a chain.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

// `rowsFirst` picks the compact presentation and false the full one. The note actions are all
// switched on, so the pictures include their controls, and `marksViewed` is what gives the file
// headers their viewed box.
DiffView::Inputs reviewed(bool rowsFirst)
{
    DiffView::Inputs in = ReviewedDiff::inputs(4000, 40);
    in.rowsFirst = rowsFirst;
    in.notes.takesComments = true;
    in.notes.me = QStringLiteral("ann");
    in.notes.words = LineNoteWords{
        QStringLiteral("sent with your review"), QStringLiteral("add to review"), QStringLiteral("pending"), true};
    in.notes.replies = in.notes.resolves = in.notes.applies = true;
    in.marksViewed = true;
    return in;
}

// `above` is the space in pixels left between the top of the viewport and the target. An unknown
// id makes value() throw, which fails the test, and a scroll bar clamps its value, so a target
// near the start can stand lower than asked.
void scrollTo(DiffView& view, const QString& scrollId, double above)
{
    view.verticalScrollBar()->setValue(int(view.layout().topOf(scrollId).value() - above));
    settle();
}

// The layout block of the file at `path`.
const DiffLayoutBlock* blockOf(const DiffView& view, const QString& path)
{
    // `placed.block` is an index into the model's blocks, where the path is kept. The pointer
    // returned leads into the view's layout, so it should not be held across a change that lays
    // the view out again.
    for (const DiffLayoutBlock& placed : view.layout().blocks())
        if (view.model().blocks[placed.block].path == path)
            return &placed;
    return nullptr;
}

// The note area under `anchor` exists and stands inside the viewport.
bool showsNote(const DiffView& view, const QString& anchor)
{
    // An area may exist and be scrolled out of sight, so its geometry is compared with the
    // viewport as well. A partial overlap is enough.
    const DiffNoteArea* area = view.noteArea(anchor);
    return area && area->isVisible() && view.viewport()->rect().intersects(area->geometry());
}

TEST(DiffGallery, AFourThousandLineDiffWithThreadsAndAPendingComment)
{
    // The clock is declared before the view that receives it, so it is destroyed after the view.
    ManualClock clock;
    DiffView view(clock);
    view.resize(1000, 900);
    view.setInputs(reviewed(false));
    const QString path = ReviewedDiff::pathOf(0);
    view.setPending({ReviewedDiff::pendingOn(path, 48, QStringLiteral("Rename this to `placed` before merging."))});
    view.show();
    const GHReviewComment first = view.inputs().reviewComments.first();
    // The 140 pixels keep the commented row and some code before it in the picture, above its
    // thread.
    scrollTo(view, lineScrollId(commentAnchor(first)), 140);
    saveSnapshot(view, QStringLiteral("diff"), QStringLiteral("diff-4000-threads"));
    EXPECT_TRUE(showsNote(view, commentAnchor(first))) << "the first thread shows under its row";
}

TEST(DiffGallery, TheFileIndexPanelAndTheFoldedLockFile)
{
    // File 3 of the sample is the generated one. It is looked at twice, as a picture and as a
    // layout block.
    ManualClock clock;
    DiffView view(clock);
    view.resize(1000, 900);
    view.setInputs(reviewed(false));
    view.show();
    settle();
    saveSnapshot(view, QStringLiteral("diff"), QStringLiteral("diff-index-panel"));
    ASSERT_FALSE(view.layout().items().isEmpty());
    EXPECT_EQ(view.layout().items().first().kind, DiffLayoutItem::Kind::index) << "twenty files open with their index";
    scrollTo(view, fileScrollId(ReviewedDiff::pathOf(3)), 260);
    saveSnapshot(view, QStringLiteral("diff"), QStringLiteral("diff-folded-generated"));
    const DiffLayoutBlock* lock = blockOf(view, ReviewedDiff::pathOf(3));
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->folded) << "a generated file starts folded";
    // `endItem` is one past the last item, so a difference of one means a single item.
    EXPECT_EQ(lock->endItem - lock->firstItem, 1) << "only its header is laid out";
}

TEST(DiffGallery, TheCompactPresentationWithViewedFilesAndAnOpenRange)
{
    ManualClock clock;
    DiffView view(clock);
    view.resize(1000, 900);
    DiffView::Inputs in = reviewed(true);
    in.viewed = {{ReviewedDiff::pathOf(1), QStringLiteral("VIEWED")},
        {ReviewedDiff::pathOf(2), QStringLiteral("DISMISSED")}, {ReviewedDiff::pathOf(5), QStringLiteral("VIEWED")}};
    view.setInputs(in);
    view.setPending({ReviewedDiff::pendingOn(ReviewedDiff::pathOf(0), 48, QStringLiteral("Rename this to `placed`.")),
        ReviewedDiff::pendingOn(ReviewedDiff::pathOf(4), 20, QStringLiteral("And here."))});
    view.show();
    view.toggleFold(ReviewedDiff::pathOf(0));
    for (QVariantAnimation* animation : view.findChildren<QVariantAnimation*>()) {
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->duration());
    }
    // Only files that are open have line items, and file 0 is the only one opened, so the first
    // match belongs to it. The item is returned by value because the calls below can change the
    // layout.
    const DiffLayoutItem line = [&] {
        for (const DiffLayoutItem& item : view.layout().items()) {
            if (item.kind == DiffLayoutItem::Kind::line && view.model().blocks[item.block].rows[item.row].newLine == 78)
                return item;
        }
        return DiffLayoutItem{};
    }();
    view.commentOn(line.block, line.row - 2, false);
    view.commentOn(line.block, line.row, true);
    settle();
    // The pointer goes to y = 44 + 72 + 18 = 134: past the 44 of the index strip, two steps of 36,
    // and half of a third.
    QTest::mouseMove(view.viewport(), QPoint(300, 44 + 36 * 2 + 18));
    saveSnapshot(view, QStringLiteral("diff"), QStringLiteral("diff-compact-top"));
    for (int file = 0; file < 6; ++file) {
        // The optional keeps a path that is not in the model from passing as block 0: the
        // assertion below stops the test instead.
        const std::optional<int> block = [&]() -> std::optional<int> {
            for (const DiffFileBlock& b : view.model().blocks)
                if (b.path == ReviewedDiff::pathOf(file))
                    return b.id;
            return std::nullopt;
        }();
        ASSERT_TRUE(block);
        EXPECT_TRUE(view.header(*block).viewedBox) << "every file offers its viewed box";
        EXPECT_EQ(blockOf(view, ReviewedDiff::pathOf(file))->folded, file != 0)
            << "several files start folded but the opened one";
    }
    // A line's anchor is its path, its side and its number joined by '#', and lineScrollId turns
    // that anchor into a place to scroll to.
    scrollTo(view, lineScrollId(ReviewedDiff::pathOf(0) + QStringLiteral("#RIGHT#78")), 300);
    saveSnapshot(view, QStringLiteral("diff"), QStringLiteral("diff-compact-range"));
    ASSERT_TRUE(view.state().composing);
    EXPECT_EQ(view.state().composing->start, std::optional<qint64>(76));
    EXPECT_EQ(view.state().composing->line, 78);
    EXPECT_TRUE(showsNote(view, ReviewedDiff::pathOf(0) + QStringLiteral("#RIGHT#78")))
        << "the composer opens under the range";
}

TEST(DiffGallery, AMegabyteLineIsCutAndWrapped)
{
    ManualClock clock;
    DiffView view(clock);
    view.resize(900, 500);
    DiffView::Inputs in;
    in.lines = {DiffLine{QStringLiteral("file"), 0, 0, QStringLiteral("web/app.js")},
        DiffLine{QStringLiteral("hunk"), 0, 0, {}},
        DiffLine{QStringLiteral("add"), 0, 1, QStringLiteral("var a=1;").repeated(1 << 17)}};
    view.setInputs(in);
    view.show();
    saveSnapshot(view, QStringLiteral("diff"), QStringLiteral("diff-megabyte-line"));
    const QString shown = shownCode(in.lines[2].text);
    // The extra character is the ellipsis that marks the cut.
    EXPECT_EQ(shown.size(), maxShownChars + 1) << "cut after its first 2,000 characters";
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    const DiffLayoutItem& row = view.layout().items().last();
    ASSERT_EQ(row.kind, DiffLayoutItem::Kind::line);
    const int perLine = view.layout().charsPerLine();
    // This text is plain ASCII, one column a character, so a division gives the number of lines.
    // With 100 characters a line, 2,001 would need 21.
    const double lines = std::ceil(double(maxShownChars + 1) / perLine);
    EXPECT_GT(lines, 10) << "the cut line wraps over many lines";
    EXPECT_EQ(row.height, lines * view.layout().metrics().lineHeight + 2 * DiffLayout::rowPadding);
}

TEST(DiffGallery, WideCharactersAndEmojiWrapInsideTheRow)
{
    ManualClock clock;
    DiffView view(clock);
    view.resize(520, 260);
    DiffView::Inputs in;
    const QString wide =
        QStringLiteral("const title = \"設定ファイルを読み込めませんでした。もう一度お試しください\";");
    const QString emoji =
        QStringLiteral("// 🎉🎉 release notes: 🚀 faster builds, 🐛 fewer crashes, 👍 thanks to everyone 🎉🎉");
    in.lines = {DiffLine{QStringLiteral("file"), 0, 0, QStringLiteral("web/strings.js")},
        DiffLine{QStringLiteral("hunk"), 0, 0, {}}, DiffLine{QStringLiteral("add"), 0, 1, wide},
        DiffLine{QStringLiteral("add"), 0, 2, emoji}};
    // Doubling the line makes sure that it wraps at this narrow width.
    in.lines[2].text += in.lines[2].text;
    view.setInputs(in);
    view.show();
    saveSnapshot(view, QStringLiteral("diff"), QStringLiteral("diff-wide-characters"));
    const DiffMetrics& metrics = view.layout().metrics();
    const int perLine = view.layout().charsPerLine();
    // One file has no index above it, and each input line becomes one item: the header is item 0,
    // the hunk item 1. The same number therefore serves for the input line and for its item.
    for (int row : {2, 3}) {
        const DiffLayoutItem& item = view.layout().items()[row];
        // Wide characters take more than one column, so the lines are counted by the same measure
        // that the layout wraps with and not by dividing the length.
        const qsizetype lines = metrics.lineStarts(shownCode(in.lines[row].text), perLine).size();
        EXPECT_GT(lines, 1);
        EXPECT_EQ(item.height, double(lines) * metrics.lineHeight + 2 * DiffLayout::rowPadding)
            << "the row is as tall as the lines it paints";
    }
}

} // namespace diff_gallery_ui_test
} // namespace
