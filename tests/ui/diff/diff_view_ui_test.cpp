/*
 * Drives a DiffView with clicks, keys, accessibility actions and direct calls, then checks its
 * layout, view state, signals and note areas. Each test fills the inputs, hands them to a Fixture,
 * which sizes the view before setting them, and shows the view. Delayed steps run on the Fixture's
 * manual clock, while finishAnimations pushes running animations to their end. Work posted to the
 * event loop, such as the deletion of a closed note area, has to be flushed before it can be
 * checked. Layout items change as the view is laid out anew, so tests copy an item or fetch it
 * again.
 */
#include "ui/diff/diff_view.h"

#include "pulls/diff/diff_anchor.h"
#include "support/accessibility_recorder.h"
#include "support/manual_clock.h"
#include "support/ui_snapshot.h"
#include "ui/diff/reviewed_diff.h"
#include "ui/replies/own_text_editor.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

namespace {
// Its own names, apart from the files compiled with it.
namespace diff_view_ui_test {

using ReviewedDiff::filesOf;

// Runs every fold and scroll animation to its end, as time would.
void finishAnimations(DiffView& view)
{
    for (QVariantAnimation* animation : view.findChildren<QVariantAnimation*>()) {
        // A stopped animation would still update its value when its time is set, which could move
        // a finished fold or scroll again, so it is left alone.
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->duration());
    }
}

// Clicks at a point of the content (x from the content's left edge, y from
// the top of the diff).
void clickAt(DiffView& view, QPointF point, Qt::KeyboardModifiers modifiers = {})
{
    // With rowsFirst the content starts 8 pixels inside the viewport. A click at content point
    // (100, 120) with the bar at 50 goes to viewport point (108, 70).
    const double inset = view.inputs().rowsFirst ? 8 : 0;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers,
        QPoint(int(point.x() + inset), int(point.y()) - view.verticalScrollBar()->value()));
}

// Finds an item by kind, block and row, where row -1 stands for an item without a line, such as a
// header. The reference points into the layout's own list, so a caller that goes on to change the
// layout has to copy the item first.
const DiffLayoutItem& itemOf(const DiffView& view, DiffLayoutItem::Kind kind, int block, int row = -1)
{
    for (const DiffLayoutItem& item : view.layout().items()) {
        if (item.kind == kind && item.block == block && item.row == row)
            return item;
    }
    // ADD_FAILURE marks the test as failed but lets it run on, so the caller still needs something
    // to refer to. Being static, this empty item outlives the call.
    static const DiffLayoutItem none;
    ADD_FAILURE() << "no such item";
    return none;
}

// The note areas that exist now.
int noteAreas(DiffView& view)
{
    // A widget given to deleteLater stays a child of its parent until its DeferredDelete event is
    // handled. Without this flush, areas already closed would still be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(view.viewport()->findChildren<DiffNoteArea*>(Qt::FindDirectChildrenOnly).size());
}

struct Fixture {
    // Members are built in the order they are declared and destroyed in reverse, so the clock has
    // to stay above the view that takes it in its constructor.
    ManualClock clock;
    DiffView view{clock};

    explicit Fixture(const DiffView::Inputs& inputs, QSize size = {900, 600})
    {
        view.resize(size);
        view.setInputs(inputs);
    }
};

// Where every item stands and how high it is, note areas included.
QList<std::tuple<int, int, int, double, double, double>> geometry(const DiffLayout& layout)
{
    // The values are copied, so a list taken before a relayout can be compared with one taken
    // after it. Comparing the tuples compares the doubles exactly, without a tolerance.
    QList<std::tuple<int, int, int, double, double, double>> items;
    for (const DiffLayoutItem& item : layout.items())
        items.append({int(item.kind), item.block, item.row, item.top, item.height, item.note});
    return items;
}

// Scrolling a big diff makes the note areas that come near and gives them
// their heights in place, a comment opened on a line opens its area and one
// opened elsewhere closes it: after each the rows stand where a whole layout
// puts them, and every shown area sits under its row.
TEST(DiffViewUi, NotesMadeWhileScrollingMoveTheRowsAsAWholeLayoutDoes)
{
    DiffView::Inputs in = ReviewedDiff::inputs(2000, 60);
    in.notes.takesComments = true;
    in.notes.replies = in.notes.resolves = true;
    Fixture f(in);
    f.view.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = f.view.verticalScrollBar();
    // Without a lazy layout the areas would all exist from the start, and scrolling would have
    // nothing to make.
    ASSERT_TRUE(f.view.layout().lazy());

    const auto matchesWholeLayout = [&](const char* when) {
        QCoreApplication::processEvents();
        // The state reached step by step is saved before relayout() replaces it with a full
        // layout. If both agree, the steps left no row at a stale position, and the scroll bar
        // must not move either.
        const auto stepped = geometry(f.view.layout());
        const int value = bar->value();
        f.view.relayout();
        EXPECT_EQ(stepped, geometry(f.view.layout())) << when;
        EXPECT_EQ(bar->value(), value) << when;
        for (DiffNoteArea* area : f.view.viewport()->findChildren<DiffNoteArea*>(Qt::FindDirectChildrenOnly)) {
            if (area->isHidden())
                continue;
            // Adding the scroll value turns the area's viewport position into a content position,
            // and one pixel less lands in the line just above. With the bar at 240, an area at y
            // 100 starts at 340, so 339 is looked up; a 20 pixel line there has its top at 320,
            // and 320 + 20 - 240 gives 100 again.
            const int item = f.view.layout().itemAt(area->y() + value - 1);
            ASSERT_GE(item, 0) << when;
            const DiffLayoutItem& row = f.view.layout().items()[item];
            EXPECT_EQ(area->y(), int(row.top + row.lineHeight()) - value) << when;
            EXPECT_EQ(area->height(), int(row.note)) << when;
        }
    };
    int made = 0;
    // The maximum is read again on each pass, because note areas that get their real heights
    // change the length of the content.
    for (int value = 0; value < bar->maximum() / 2; value += 120) {
        const int before = noteAreas(f.view);
        bar->setValue(value);
        QCoreApplication::processEvents();
        // made counts the steps that raised the number of areas; a step that makes one and drops
        // another does not count. The first four such steps are compared with a whole layout.
        // Later ones go unchecked at once, so whatever error they add up to is left for the
        // comparison after the comment is opened.
        if (noteAreas(f.view) > before && made++ < 4)
            matchesWholeLayout("after a scroll step made a note area");
    }
    ASSERT_GT(made, 4);

    // Lines in view without notes, from a third of the way down.
    const auto bareLineFrom = [&](int item) {
        // Walks down from the given item past headers and past lines that already have notes. If
        // no such line follows, the result is the size of the list, which is not a valid index.
        const QList<DiffLayoutItem>& items = f.view.layout().items();
        while (item < items.size() && (items[item].kind != DiffLayoutItem::Kind::line || items[item].note > 0))
            ++item;
        return item;
    };
    // itemAt takes a position in the content, so the scroll value plus 200 means 200 pixels below
    // the top of the screen.
    const int middle = bareLineFrom(f.view.layout().itemAt(bar->value() + 200));
    ASSERT_LT(middle, f.view.layout().items().size());
    // Copied, since commentOn changes the layout. The index middle stays usable afterwards:
    // opening a comment makes this item higher but adds no item to the list.
    const DiffLayoutItem line = f.view.layout().items()[middle];
    f.view.commentOn(line.block, line.row, false);
    const QString anchor = f.view.model().rowAnchors[line.block][line.row];
    ASSERT_TRUE(f.view.noteArea(anchor));
    EXPECT_GT(f.view.layout().items()[middle].note, 0);
    matchesWholeLayout("after a comment opened on a line");

    // Starting at middle + 1 makes sure that the comment moves to a different line, which has to
    // close the first one.
    const DiffLayoutItem next = f.view.layout().items()[bareLineFrom(middle + 1)];
    f.view.commentOn(next.block, next.row, false);
    EXPECT_TRUE(f.view.noteArea(f.view.model().rowAnchors[next.block][next.row]));
    // Called for its flush of deferred deletions, not for its count, so that the closed area is
    // really gone when it is looked up by its anchor.
    noteAreas(f.view);
    EXPECT_FALSE(f.view.noteArea(anchor));
    EXPECT_EQ(f.view.layout().items()[middle].note, 0);
    matchesWholeLayout("after the comment moved to another line");
}

// The same point is clicked three times to fold all files, open them and fold them again. The last
// click leaves the files folded, as the jump at the end needs.
TEST(DiffViewUi, TheIndexOfFourFilesFoldsAllAndJumpsToAFile)
{
    DiffView::Inputs in;
    in.lines = filesOf(4, 30);
    Fixture f(in);
    f.view.show();
    ASSERT_TRUE(f.view.layout().hasIndex());
    const DiffLayoutItem index = f.view.layout().items().first();
    EXPECT_EQ(index.kind, DiffLayoutItem::Kind::index);

    // The heading's button at the panel's right end: "collapse all" while a file is open.
    clickAt(f.view, {f.view.layout().width() - 30, 17});
    finishAnimations(f.view);
    for (const DiffLayoutBlock& block : f.view.layout().blocks())
        EXPECT_TRUE(block.folded);
    // The toggled set gains a path as each open file is folded and loses it when the file is
    // opened again, so it holds four paths here and none after the second click.
    EXPECT_EQ(f.view.state().toggled.size(), 4);
    clickAt(f.view, {f.view.layout().width() - 30, 17});
    finishAnimations(f.view);
    EXPECT_TRUE(f.view.state().toggled.isEmpty());
    clickAt(f.view, {f.view.layout().width() - 30, 17});
    finishAnimations(f.view);

    // A folded file's row in the index opens it at once and scrolls to it.
    clickAt(f.view, {100, 34 + 2 * 26 + 13});
    // The click at y 99 passes a 34 pixel heading and two 26 pixel rows and lands in the middle of
    // the third row, which is f2.c in block 2. Animations are not finished first, so the file must
    // count as open right after the click.
    EXPECT_FALSE(f.view.layout().blocks()[2].folded);
    // The target is compared rather than the bar's value, since the view may still be on its way
    // there.
    EXPECT_EQ(f.view.scrollTarget(), int(f.view.layout().topOf(QStringLiteral("file:f2.c")).value()));
}

// A block's folded flag changes with the click, while its rows and the header's open value follow
// the animation. For a while, then, a folded block still has rows: open goes from 1 through the
// values between to 0, and the rows leave the layout at the end.
TEST(DiffViewUi, AHeaderFoldsItsFileWithTheChevronFollowing)
{
    DiffView::Inputs in;
    in.lines = filesOf(2, 20);
    Fixture f(in);
    f.view.show();
    ASSERT_FALSE(f.view.layout().blocks()[0].folded);
    EXPECT_EQ(f.view.header(0).open, 1);

    clickAt(f.view, {200, 20});
    EXPECT_TRUE(f.view.state().toggled.contains(QStringLiteral("f0.c")));
    EXPECT_TRUE(f.view.layout().blocks()[0].folded);
    // Mid-way the rows are still there, shrinking.
    f.view.findChild<QVariantAnimation*>(QStringLiteral("foldReveal"))->setCurrentTime(100);
    const DiffLayoutBlock& moving = f.view.layout().blocks()[0];
    // The range from firstItem to endItem covers the header as well, so more than 1 means that
    // lines are still laid out.
    EXPECT_GT(moving.endItem - moving.firstItem, 1);
    EXPECT_GT(f.view.header(0).open, 0);
    EXPECT_LT(f.view.header(0).open, 1);
    finishAnimations(f.view);
    // Fetched again instead of using the earlier reference, because the end of the fold takes the
    // lines out of the layout and leaves the 40 pixel header alone.
    const DiffLayoutBlock& block = f.view.layout().blocks()[0];
    EXPECT_EQ(block.endItem - block.firstItem, 1);
    EXPECT_EQ(block.bottom - block.top, 40);
    EXPECT_EQ(f.view.header(0).open, 0);

    clickAt(f.view, {200, 20});
    finishAnimations(f.view);
    EXPECT_TRUE(f.view.state().toggled.isEmpty());
    // The header and its 20 lines make 21 items.
    EXPECT_EQ(f.view.layout().blocks()[0].endItem - f.view.layout().blocks()[0].firstItem, 21);
}

// Two files of five lines in the compact presentation with viewed boxes, the second viewed.
DiffView::Inputs twoFilesSecondViewed()
{
    DiffView::Inputs in;
    in.lines = filesOf(2, 5);
    in.rowsFirst = true;
    in.marksViewed = true;
    // The map goes from path to state. The first file has no entry, which counts as not viewed.
    in.viewed = {{QStringLiteral("f1.c"), QStringLiteral("VIEWED")}};
    return in;
}

TEST(DiffViewUi, TheViewedBoxReportsTheOppositeStateAndIsAbsentWithoutTheCallback)
{
    DiffView::Inputs in = twoFilesSecondViewed();
    Fixture f(in);
    f.view.show();
    QSignalSpy spy(&f.view, &DiffView::viewedToggled);
    // The boxes sit at the right end of the header rows, and 10 pixels in from the content's edge
    // hits them.
    const double right = f.view.layout().width() - 10;
    clickAt(f.view, {right, 18});
    // Headers are 36 pixels high in this presentation and the files start folded, so the second
    // header begins at 36 and its middle is at 54. Were the first file open, this point would hit
    // one of its lines.
    clickAt(f.view, {right, 36 + 18});
    ASSERT_EQ(spy.size(), 2);
    // The second argument is the state asked for, not the present one: true for the unviewed f0.c,
    // false for the viewed f1.c.
    EXPECT_EQ(spy[0], (QVariantList{QStringLiteral("f0.c"), true}));
    EXPECT_EQ(spy[1], (QVariantList{QStringLiteral("f1.c"), false}));
    // A click on a box must not also fold the file whose header it sits in.
    EXPECT_TRUE(f.view.state().toggled.isEmpty());

    in.marksViewed = false;
    f.view.setInputs(in);
    // The same point now belongs to the header itself, so the click folds or opens the file and
    // the count of signals stays at 2.
    clickAt(f.view, {right, 18});
    EXPECT_EQ(spy.size(), 2);
    EXPECT_TRUE(f.view.state().toggled.contains(QStringLiteral("f0.c")));
}

TEST(DiffViewUi, AGutterClickStartsACommentAndShiftWidensIt)
{
    DiffView::Inputs in;
    in.lines = filesOf(1, 10);
    in.notes.takesComments = true;
    Fixture f(in);
    f.view.show();
    const DiffLayoutItem five = itemOf(f.view, DiffLayoutItem::Kind::line, 0, 4);
    // An x of 10 lies in the gutter, where a click starts a comment; the click at 400 further down
    // lies in the code.
    clickAt(f.view, {10, five.top + 5});
    ASSERT_TRUE(f.view.state().composing);
    EXPECT_EQ(
        *f.view.state().composing, (DiffCompose{QStringLiteral("f0.c"), QStringLiteral("RIGHT"), 5, std::nullopt}));

    // The composer's area opens under line 5 and pushes the rows below it down.
    DiffNoteArea* area = f.view.noteArea(QStringLiteral("f0.c#RIGHT#5"));
    ASSERT_TRUE(area);
    ASSERT_TRUE(area->composer());
    EXPECT_EQ(area->composer()->rangeText(), QStringLiteral("line 5"));
    const DiffLayoutItem opened = itemOf(f.view, DiffLayoutItem::Kind::line, 0, 4);
    EXPECT_GT(opened.note, 0);
    // The layout must reserve exactly the height that the area asks for at the content's width, or
    // the area would overlap the next row or leave a gap.
    EXPECT_EQ(opened.note, area->heightForWidth(int(f.view.layout().width())));
    EXPECT_EQ(area->geometry().top(), int(opened.top + opened.lineHeight()));
    // An item's height includes its note, while lineHeight covers the line alone. The area
    // therefore starts at top + lineHeight, and the next row at top + height.
    EXPECT_EQ(itemOf(f.view, DiffLayoutItem::Kind::line, 0, 5).top, opened.top + opened.height);

    const DiffLayoutItem seven = itemOf(f.view, DiffLayoutItem::Kind::line, 0, 6);
    clickAt(f.view, {10, seven.top + 5}, Qt::ShiftModifier);
    EXPECT_EQ(*f.view.state().composing, (DiffCompose{QStringLiteral("f0.c"), QStringLiteral("RIGHT"), 7, 5}));
    ASSERT_TRUE(f.view.noteArea(QStringLiteral("f0.c#RIGHT#7")));
    EXPECT_EQ(f.view.noteArea(QStringLiteral("f0.c#RIGHT#7"))->composer()->rangeText(), QStringLiteral("lines 5–7"));
    EXPECT_FALSE(f.view.noteArea(QStringLiteral("f0.c#RIGHT#5")));

    // The code itself takes no comment click; a view without pending comments none at all.
    f.view.state().composing.reset();
    clickAt(f.view, {400, five.top + 5});
    EXPECT_FALSE(f.view.state().composing);
    in.notes.takesComments = false;
    f.view.setInputs(in);
    clickAt(f.view, {10, five.top + 5});
    EXPECT_FALSE(f.view.state().composing);
}

// The arrow keys walk the rows a click acts on, and Return does what the
// click does: a comment on the line, Shift for the lines up to it, a fold on
// a header.
TEST(DiffViewUi, TheKeyboardReachesTheGuttersCommentAndTheHeadersFold)
{
    DiffView::Inputs in;
    in.lines = filesOf(2, 10);
    in.notes.takesComments = true;
    Fixture f(in);
    f.view.show();
    EXPECT_TRUE(f.view.focusPolicy() & Qt::TabFocus);
    const auto keyItem = [&]() -> std::optional<DiffLayoutItem> {
        // The reader's row can be used as an index of layout items here, because this diff has no
        // viewed boxes and no comments. Either would add rows that have no item of their own.
        const std::optional<qsizetype> row = f.view.accessibleFocusRow();
        return row ? std::optional(f.view.layout().items()[*row]) : std::nullopt;
    };
    const auto at = [](DiffLayoutItem::Kind kind, int block, int row) {
        // The inner lambda captures by value, since it is called after the parameters of the outer
        // one are gone. With no key row the answer is false.
        return [=](const std::optional<DiffLayoutItem>& item) {
            return item && item->kind == kind && item->block == block && item->row == row;
        };
    };
    // No row is chosen until an arrow key is pressed; the first Down then picks the first header.
    EXPECT_FALSE(keyItem());
    QTest::keyClick(&f.view, Qt::Key_Down);
    EXPECT_TRUE(at(DiffLayoutItem::Kind::header, 0, -1)(keyItem()));
    QTest::keyClick(&f.view, Qt::Key_Down);
    EXPECT_TRUE(at(DiffLayoutItem::Kind::line, 0, 0)(keyItem()));
    QTest::keyClick(&f.view, Qt::Key_Return);
    ASSERT_TRUE(f.view.state().composing);
    EXPECT_EQ(
        *f.view.state().composing, (DiffCompose{QStringLiteral("f0.c"), QStringLiteral("RIGHT"), 1, std::nullopt}));
    f.view.setFocus();
    QTest::keyClick(&f.view, Qt::Key_Down);
    QTest::keyClick(&f.view, Qt::Key_Down);
    QTest::keyClick(&f.view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(*f.view.state().composing, (DiffCompose{QStringLiteral("f0.c"), QStringLiteral("RIGHT"), 3, 1}));

    // Back up to the header: Return folds the file, and the next row down is the other file's header.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&f.view, Qt::Key_Up);
    EXPECT_TRUE(at(DiffLayoutItem::Kind::header, 0, -1)(keyItem()));
    QTest::keyClick(&f.view, Qt::Key_Up);
    EXPECT_TRUE(at(DiffLayoutItem::Kind::header, 0, -1)(keyItem())) << "the first row stays the key row";
    QTest::keyClick(&f.view, Qt::Key_Return);
    finishAnimations(f.view);
    // With the fold run to its end, the ten lines are out of the layout, and one Down goes
    // straight from the first header to the second.
    EXPECT_TRUE(f.view.layout().blocks()[0].folded);
    QTest::keyClick(&f.view, Qt::Key_Down);
    EXPECT_TRUE(at(DiffLayoutItem::Kind::header, 1, -1)(keyItem()));

    // Without pending comments the lines take no comment: only the headers are walked.
    in.notes.takesComments = false;
    f.view.setInputs(in);
    QTest::keyClick(&f.view, Qt::Key_Down);
    // The key row was already the last header, so Down has nowhere to go. If lines were still
    // walked, it would move on to the first line of f1.c.
    EXPECT_TRUE(at(DiffLayoutItem::Kind::header, 1, -1)(keyItem()));
}

// An edit of the user's own review comment closes only once the embedder's
// save succeeded; a failed one keeps the editor with the typed text.
TEST(DiffViewUi, AnOwnCommentsEditorClosesOnlyOnASuccessfulSave)
{
    DiffView::Inputs in;
    in.lines = filesOf(1, 10);
    in.notes.me = QStringLiteral("ann");
    in.notes.editsLines = true;
    GHReviewComment mine;
    mine.id = 4;
    // The login equals notes.me, which makes this the user's own comment and lets it be edited.
    mine.user = GHUser{QStringLiteral("ann"), std::nullopt};
    mine.path = QStringLiteral("f0.c");
    mine.line = 5;
    mine.side = QStringLiteral("RIGHT");
    mine.body = QStringLiteral("Why five?");
    in.reviewComments = {mine};
    Fixture f(in);
    QList<QString> saved;
    bool succeeds = false;
    // succeeds is captured by reference, so setting it to true later changes the outcome of the
    // next save. The comment and the text are taken by value and thus live in the coroutine's own
    // frame.
    f.view.setLineSaver([&](GHReviewComment comment, QString text) -> QCoro::Task<bool> {
        saved.append(QString::number(comment.id) + u':' + text);
        co_return succeeds;
    });
    f.view.show();
    // Setting the state directly does not redraw anything, so the relayout that follows is what
    // puts the editor into the note area. The number is the comment's id, not its line, and the
    // editor is found under the key line:4.
    f.view.state().editingLine = 4;
    f.view.relayout();
    DiffNoteArea* area = f.view.noteArea(QStringLiteral("f0.c#RIGHT#5"));
    ASSERT_TRUE(area);
    OwnTextEditor* editor = area->ownEditorAt(QStringLiteral("line:4"));
    ASSERT_TRUE(editor);
    editor->textBox()->setPlainText(QStringLiteral("Why five and not six?"));

    editor->save();
    QCoreApplication::processEvents();
    EXPECT_EQ(saved, QList<QString>{QStringLiteral("4:Why five and not six?")});
    EXPECT_EQ(f.view.state().editingLine, 4);
    // The same pointer shows that the editor was kept and not rebuilt with the old text, and
    // saving() being false leaves it ready for another try.
    ASSERT_EQ(area->ownEditorAt(QStringLiteral("line:4")), editor);
    EXPECT_FALSE(editor->saving());
    EXPECT_EQ(editor->textBox()->toPlainText(), QStringLiteral("Why five and not six?"));

    succeeds = true;
    editor->save();
    QTRY_VERIFY(!f.view.state().editingLine);
    // Asks the area for the editor again, as the earlier pointer may refer to a deleted widget
    // once the save has succeeded.
    QTRY_VERIFY(!area->ownEditorAt(QStringLiteral("line:4")));
    EXPECT_EQ(saved.size(), 2);
}

// The reader's row of a layout item, in a diff without comments: the rows
// are the items with each header's viewed box after it.
QAccessibleInterface* readerRow(DiffView& view, DiffLayoutItem::Kind kind, int block, int row = -1)
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    const QList<DiffLayoutItem>& items = view.layout().items();
    int item = 0;
    // Walks the reader's rows and the layout items side by side. A check box moves the row index
    // on but not the item: with two folded files the rows are header, box, header, box, so item 1
    // is row 2. Rows for comments would put the pairing out of step. If nothing matches, the
    // result is null.
    for (int index = 0; index < list->childCount() && item < items.size(); ++index) {
        QAccessibleInterface* told = list->child(index);
        if (told->role() == QAccessible::CheckBox)
            continue;
        if (items[item].kind == kind && items[item].block == block && items[item].row == row)
            return told;
        ++item;
    }
    return nullptr;
}

// The viewed boxes a reader finds among the rows.
QList<QAccessibleInterface*> viewedBoxes(DiffView& view)
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    QList<QAccessibleInterface*> boxes;
    for (int index = 0; index < list->childCount(); ++index) {
        if (QAccessibleInterface* told = list->child(index); told->role() == QAccessible::CheckBox)
            boxes.append(told);
    }
    return boxes;
}

// Each file's viewed box is a check box named by its file, ticked as the file
// is viewed, found where it is painted and ticked by a reader's toggle; a
// change of the viewed files tells the reader of the box whose state moved.
TEST(DiffViewUi, AReaderTicksEachFilesViewedBoxWhereItIsPainted)
{
    DiffView::Inputs in = twoFilesSecondViewed();
    Fixture f(in);
    f.view.show();
    QList<QAccessibleInterface*> boxes = viewedBoxes(f.view);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->text(QAccessible::Name), QStringLiteral("Viewed f0.c"));
    EXPECT_EQ(boxes[1]->text(QAccessible::Name), QStringLiteral("Viewed f1.c"));
    EXPECT_TRUE(boxes[0]->state().checkable);
    EXPECT_FALSE(boxes[0]->state().checked);
    EXPECT_TRUE(boxes[1]->state().checked);
    EXPECT_FALSE(boxes[0]->state().invisible);

    // Where a click ticks it, a reader finds the box.
    const QPoint painted = f.view.viewport()->mapToGlobal(QPoint(int(f.view.layout().width() - 10 + 8), 18));
    // Accessible rectangles are in screen coordinates, so the point is mapped to global ones. It
    // repeats the 8 pixel inset that clickAt adds, as the mapping does not go through that helper.
    EXPECT_TRUE(boxes[0]->rect().contains(painted));
    // The box lies inside the header's row, so the lookup has to prefer it to the header.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&f.view)->childAt(painted.x(), painted.y()), boxes[0]);

    QSignalSpy spy(&f.view, &DiffView::viewedToggled);
    ASSERT_NE(boxes[0]->actionInterface(), nullptr);
    EXPECT_EQ(boxes[0]->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
    boxes[0]->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0], (QVariantList{QStringLiteral("f0.c"), true}));

    // Created after the toggle, so that it records just the events that the new inputs cause.
    AccessibilityRecorder recorder;
    // The toggle only asked for the change through the signal; the test plays the embedder and
    // stores the new state itself.
    in.viewed.insert(QStringLiteral("f0.c"), QStringLiteral("VIEWED"));
    f.view.setInputs(in);
    const int first = QAccessible::queryAccessibleInterface(&f.view)->indexOfChild(viewedBoxes(f.view)[0]);
    // Exactly one event is expected, naming the view and the box's row. The other file was viewed
    // before and after, so its box must stay silent.
    EXPECT_EQ(recorder.of(QAccessible::StateChanged),
        (QList<AccessibilityRecorder::Told>{{QAccessible::StateChanged, &f.view, first}}));
    EXPECT_TRUE(viewedBoxes(f.view)[0]->state().checked);

    in.marksViewed = false;
    f.view.setInputs(in);
    EXPECT_TRUE(viewedBoxes(f.view).isEmpty()) << "no box, none told";
}

TEST(DiffViewUi, AReaderPressesTheGuttersCommentAndTheHeadersFoldAndViewedBox)
{
    DiffView::Inputs in;
    in.lines = filesOf(2, 10);
    in.notes.takesComments = true;
    Fixture f(in);
    f.view.show();
    QAccessibleInterface* five = readerRow(f.view, DiffLayoutItem::Kind::line, 0, 4);
    ASSERT_NE(five, nullptr);
    QAccessibleActionInterface* lineActions = five->actionInterface();
    ASSERT_NE(lineActions, nullptr);
    EXPECT_EQ(lineActions->actionNames(),
        (QStringList{QStringLiteral("Comment"), QStringLiteral("Comment on the lines up to here")}));
    lineActions->doAction(QStringLiteral("Comment"));
    ASSERT_TRUE(f.view.state().composing);
    EXPECT_EQ(
        *f.view.state().composing, (DiffCompose{QStringLiteral("f0.c"), QStringLiteral("RIGHT"), 5, std::nullopt}));
    readerRow(f.view, DiffLayoutItem::Kind::line, 0, 6)
        ->actionInterface()
        ->doAction(QStringLiteral("Comment on the lines up to here"));
    EXPECT_EQ(*f.view.state().composing, (DiffCompose{QStringLiteral("f0.c"), QStringLiteral("RIGHT"), 7, 5}));

    in.notes.takesComments = false;
    f.view.setInputs(in);
    EXPECT_TRUE(readerRow(f.view, DiffLayoutItem::Kind::line, 0, 4)->actionInterface()->actionNames().isEmpty())
        << "a diff that takes no comments offers none";

    in.rowsFirst = true;
    in.marksViewed = true;
    f.view.setInputs(in);
    QAccessibleInterface* header = readerRow(f.view, DiffLayoutItem::Kind::header, 1);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->role(), QAccessible::Heading);
    // The fold action is named by the header's tip, so the name is read from the header. It is
    // taken before the action runs, because folding may change it.
    const QString fold = f.view.header(1).tip();
    EXPECT_EQ(header->actionInterface()->actionNames(), (QStringList{fold, QStringLiteral("Mark as viewed")}));
    QSignalSpy viewed(&f.view, &DiffView::viewedToggled);
    header->actionInterface()->doAction(QStringLiteral("Mark as viewed"));
    ASSERT_EQ(viewed.size(), 1);
    EXPECT_EQ(viewed[0], (QVariantList{QStringLiteral("f1.c"), true}));
    // The state is saved and later compared for a difference, so the check holds whether this
    // presentation starts the file folded or open.
    const bool folded = f.view.layout().blocks()[1].folded;
    header->actionInterface()->doAction(fold);
    finishAnimations(f.view);
    EXPECT_NE(f.view.layout().blocks()[1].folded, folded);
}

// Makes a comment on the RIGHT side of f0.c, so its anchor depends on the line alone. The login
// decides whether a reader hears the name or "you".
GHReviewComment commentOnLine(qint64 id, const QString& login, qint64 line, const QString& body)
{
    GHReviewComment comment;
    comment.id = id;
    comment.user = GHUser{login, std::nullopt};
    comment.path = QStringLiteral("f0.c");
    comment.line = line;
    comment.side = QStringLiteral("RIGHT");
    comment.body = body;
    return comment;
}

TEST(DiffViewUi, AReaderFindsTheCommentsUnderALineAsRowsAfterIt)
{
    DiffView::Inputs in;
    in.lines = filesOf(1, 10);
    in.notes.me = QStringLiteral("ann");
    in.notes.takesComments = true;
    in.reviewComments = {commentOnLine(4, QStringLiteral("bob"), 5, QStringLiteral("Why five?")),
        commentOnLine(5, QStringLiteral("ann"), 5, QStringLiteral("Because."))};
    Fixture f(in);
    PendingComment pending;
    pending.path = QStringLiteral("f0.c");
    pending.line = 7;
    pending.side = QStringLiteral("RIGHT");
    pending.body = QStringLiteral("And seven?");
    f.view.setPending({pending});
    f.view.show();
    // Lays out the pending comment and the two review comments before the rows are read, since
    // each comment is a row of its own after its line.
    f.view.relayout();

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&f.view);
    QStringList names;
    for (int i = 0; i < f.view.accessibleRowCount(); ++i)
        names.append(list->child(i)->text(QAccessible::Name));
    const qsizetype first = names.indexOf(QStringLiteral("bob: Why five?"));
    // indexOf gives -1 for a missing name, and 0 would leave no row before it, so a value above 0
    // also makes first - 1 a valid index.
    ASSERT_GT(first, 0) << names.join(u'|').toStdString();
    EXPECT_TRUE(names[first - 1].startsWith(QStringLiteral("line 5"))) << names[first - 1].toStdString();
    EXPECT_EQ(names.value(first + 1), QStringLiteral("you: Because.")) << "the signed-in user is you";
    const qsizetype mine = names.indexOf(QStringLiteral("you: And seven?"));
    ASSERT_GT(mine, 0) << "a pending comment is read too";
    EXPECT_TRUE(names[mine - 1].startsWith(QStringLiteral("line 7"))) << names[mine - 1].toStdString();

    // Found where the notes are painted, under their line, and nothing to press.
    QAccessibleInterface* comment = list->child(int(first));
    EXPECT_GE(comment->rect().top(), list->child(int(first - 1))->rect().bottom());
    EXPECT_EQ(list->childAt(comment->rect().center().x(), comment->rect().center().y())->text(QAccessible::Name),
        QStringLiteral("bob: Why five?"));
    EXPECT_TRUE(comment->actionInterface()->actionNames().isEmpty());
}

TEST(DiffViewUi, ARequestMadeBeforeShowingRunsOnShowWithItsDelaysAndHighlight)
{
    const DiffView::Inputs in = ReviewedDiff::inputs(1000, 2);
    Fixture f(in, {900, 500});
    QSignalSpy toasts(&f.view, &DiffView::toastWanted);

    f.view.follow(DiffNav::Kind::nextThread);
    // Time that passes before the view is shown must not use up the delays: the cursor is still
    // -1, and the steps below count from show().
    f.clock.advance(1000);
    EXPECT_EQ(f.view.state().cursor, -1);
    f.view.show();
    const QString anchor = commentAnchor(in.reviewComments.first());
    const QString path = in.reviewComments.first().path;
    EXPECT_GE(f.view.state().cursor, 0);
    EXPECT_FALSE(f.view.state().flashed);

    // At 50 ms the view heads for the top of the file. At 200 ms it heads for the line and sets
    // the highlight, which lasts 1400 ms, so it is still there after 1399 and gone one later.
    f.clock.advance(50);
    EXPECT_EQ(f.view.scrollTarget(), int(f.view.layout().topOf(fileScrollId(path)).value()));
    f.clock.advance(150);
    EXPECT_EQ(f.view.state().flashed, anchor);
    // The line is to stand a fifth of the viewport's height below its top: a line at 1000 in a
    // viewport 500 high gives a target of 900.
    EXPECT_EQ(f.view.scrollTarget(),
        int(std::round(f.view.layout().topOf(lineScrollId(anchor)).value() - 0.2 * f.view.viewport()->height())));
    f.clock.advance(1399);
    EXPECT_EQ(f.view.state().flashed, anchor);
    f.clock.advance(1);
    EXPECT_FALSE(f.view.state().flashed);
    // Gone from the state at once, the highlight fades from the screen.
    auto* fade = f.view.findChild<QVariantAnimation*>(QStringLiteral("flashFade"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration(), 600);
    EXPECT_TRUE(toasts.isEmpty());

    // The only other open thread, then back to the first with a toast.
    f.view.follow(DiffNav::Kind::nextThread);
    // The first of these two steps reaches the second thread and the other wraps round, so exactly
    // one toast is due.
    f.view.follow(DiffNav::Kind::nextThread);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0][0].toString(), QStringLiteral("Back to the first thread"));
}

TEST(DiffViewUi, ShowingACommentOpensItsFoldedFileAndHighlightsItsRow)
{
    DiffView::Inputs in = ReviewedDiff::inputs(1000, 1);
    in.rowsFirst = true;
    Fixture f(in, {900, 500});
    f.view.show();
    const GHReviewComment comment = in.reviewComments.first();
    const DiffFileBlock* block = f.view.model().block(comment.path);
    // The test needs a folded file to begin with, or the checks after showComment would pass
    // without anything being opened.
    ASSERT_TRUE(f.view.layout().blocks()[block->id].folded);

    f.view.showComment(comment);
    EXPECT_FALSE(f.view.layout().blocks()[block->id].folded);
    // A reveal of 1 means fully open without an animation, so the positions read below are final
    // and not those of a half-open file.
    EXPECT_EQ(f.view.layout().blocks()[block->id].reveal, 1);
    f.clock.advance(150);
    EXPECT_EQ(f.view.verticalScrollBar()->value(), int(f.view.layout().topOf(fileScrollId(comment.path)).value()));
    EXPECT_FALSE(f.view.state().flashed);
    // The highlight comes 350 ms after the call, once the file's top has been scrolled to at 150,
    // and is gone at the latest 1600 ms later.
    f.clock.advance(200);
    EXPECT_EQ(f.view.state().flashed, commentAnchor(comment));
    f.clock.advance(1600);
    EXPECT_FALSE(f.view.state().flashed);
}

TEST(DiffViewUi, BigDiffsMakeNoteAreasNearTheScreenOnlySmallOnesAllAtOnce)
{
    Fixture f(ReviewedDiff::inputs(4000, 40), {900, 600});
    f.view.show();
    ASSERT_TRUE(f.view.layout().lazy());
    // Those below the screen come in the idle moment after the frame.
    QCoreApplication::processEvents();
    EXPECT_GT(noteAreas(f.view), 0);
    // With 40 comments in the diff, fewer than 10 areas shows that those far from the screen have
    // not been made.
    EXPECT_LT(noteAreas(f.view), 10);

    f.view.verticalScrollBar()->setValue(f.view.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_LT(noteAreas(f.view), 10);
    for (const DiffLayoutItem& item : f.view.layout().items()) {
        // Looks at rows with room for notes in the first 1000 pixels, which is more than the first
        // screen's 600. With the bar at its end these rows are far away, so their areas must have
        // been dropped.
        if (item.kind == DiffLayoutItem::Kind::line && item.note > 0 && item.bottom() < 1000) {
            EXPECT_FALSE(f.view.noteArea(f.view.model().rowAnchors[item.block][item.row]))
                << "a note area at the top stayed";
        }
    }

    // Under 121 rows every note area exists at once, also far below the screen.
    Fixture g(ReviewedDiff::inputs(120, 3), {900, 120});
    g.view.show();
    ASSERT_FALSE(g.view.layout().lazy());
    EXPECT_EQ(noteAreas(g.view), 3);
}

TEST(DiffViewUi, PendingCommentsAndTheComposersDraftOutliveARedraw)
{
    DiffView::Inputs in;
    in.lines = filesOf(1, 10);
    in.notes.takesComments = true;
    in.notes.words = LineNoteWords{
        QStringLiteral("sent with your review"), QStringLiteral("add to review"), QStringLiteral("pending"), true};
    Fixture f(in);
    PendingComment held = ReviewedDiff::pendingOn(QStringLiteral("f0.c"), 3, QStringLiteral("held"));
    f.view.setPending({held});
    f.view.show();
    // Attached after setPending, so that the one change expected below comes from sending the
    // draft.
    QSignalSpy changes(&f.view, &DiffView::pendingChanged);
    f.view.commentOn(0, 4, false);
    DiffNoteArea* area = f.view.noteArea(QStringLiteral("f0.c#RIGHT#5"));
    ASSERT_TRUE(area && area->composer());
    area->composer()->setDraft(QStringLiteral("half written"));

    // A review comment arrives on the same line: the held comment and the draft stay.
    GHReviewComment arrived;
    arrived.id = 1;
    arrived.user = GHUser{QStringLiteral("bob"), std::nullopt};
    arrived.path = QStringLiteral("f0.c");
    arrived.line = 5;
    arrived.body = QStringLiteral("Why five?");
    in.reviewComments = {arrived};
    f.view.setInputs(in);
    // The same pointer shows that the area was updated in place; a new one would have lost the
    // composer and its text.
    ASSERT_EQ(f.view.noteArea(QStringLiteral("f0.c#RIGHT#5")), area);
    EXPECT_EQ(area->content().groups.size(), 1);
    EXPECT_EQ(area->composer()->draft(), QStringLiteral("half written"));
    ASSERT_TRUE(f.view.noteArea(QStringLiteral("f0.c#RIGHT#3")));
    EXPECT_EQ(f.view.noteArea(QStringLiteral("f0.c#RIGHT#3"))->content().pending, QList<PendingComment>{held});
    EXPECT_EQ(f.view.header(0).notes.pending, 1);

    // Sending adds it to the held comments and closes the composer.
    area->composer()->send();
    QCoreApplication::processEvents();
    ASSERT_EQ(changes.size(), 1);
    const auto pending = changes[0][0].value<QList<PendingComment>>();
    // The signal carries the whole list and not just the addition, with the held comment first and
    // the new one after it.
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(pending[1].body, QStringLiteral("half written"));
    EXPECT_EQ(pending[1].line, 5);
    EXPECT_FALSE(f.view.state().composing);
    EXPECT_EQ(f.view.header(0).notes.pending, 2);
    ASSERT_TRUE(f.view.noteArea(QStringLiteral("f0.c#RIGHT#5")));
    EXPECT_EQ(f.view.noteArea(QStringLiteral("f0.c#RIGHT#5"))->content().pending.size(), 1);
    EXPECT_FALSE(f.view.noteArea(QStringLiteral("f0.c#RIGHT#5"))->composer());
}

} // namespace diff_view_ui_test
} // namespace
