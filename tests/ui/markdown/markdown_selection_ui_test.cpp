// Selecting and copying the text of a Markdown view with the mouse, the
// keyboard and the right-click menu, inside a window with its overlay layer.

#include "support/overlay_fixture.h"

#include "model/drop_state.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/markdown/markdown_view.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QSignalSpy>

namespace {
// Its own names, apart from the files compiled with it.
namespace markdown_selection_ui_test {

// Makes four blocks, which the tests address by index: 0 the heading, 1 the paragraph, 2 the
// table, 3 the line with the link. Adding or moving a block shifts these numbers.
const QString text = QStringLiteral("# Title\n\n"
                                    "first paragraph words\n\n"
                                    "| a | b |\n|---|---|\n| c | d |\n\n"
                                    "see [the docs](https://a.example/docs)");

// Puts one view in the fixture's window, tall enough to show its whole text, and offers mouse and
// pixel helpers in the view's own coordinates.
class MarkdownSelection : public OverlayFixture {
protected:
    MarkdownSelection()
    {
        // The window is the view's parent and deletes it, so a plain pointer is enough. The fold
        // count of 24 is far above the four blocks, so nothing is folded away.
        view = new MarkdownView(text, 24, std::nullopt, false, &window);
        view->setGeometry(20, 20, 600, view->heightForWidth(600));
        showWindow();
        // The clipboard outlives a test; cleared, it can't pass a check with text copied earlier.
        QGuiApplication::clipboard()->clear();
    }

    // A point on the middle line of a block, `x` from its left.
    QPoint inBlock(int block, double x) const
    {
        // Goes halfway down a short block but at most 10 points into a tall one: a block 16 high
        // gives 8, one 60 high gives 10, still near its top.
        const QRectF rect = view->blockRects().at(block);
        return QPoint(int(x), int(rect.top() + std::min(rect.height() / 2, 10.0)));
    }

    // A point in the last line of a block, `x` from its left.
    QPoint atBottom(int block, double x) const
    {
        return QPoint(int(x), int(view->blockRects().at(block).bottom()) - 3);
    }

    // Stops halfway before the end point, so the view sees the pointer move while the button is
    // down, as in a real drag.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }

    // Pixels of the selection colour over the heading and the paragraph, or
    // over the heading alone.
    int selectionPixels(bool headingOnly = false) const
    {
        // The view paints onto a plain sheet colour without its own background, so pixels of the
        // selection colour can be counted against a known ground.
        QImage image(view->size(), QImage::Format_ARGB32);
        image.fill(Palette::sheet);
        view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRect text =
            (headingOnly ? view->blockRects().at(0) : view->blockRects().at(0).united(view->blockRects().at(1)))
                .toAlignedRect();
        int count = 0;
        // Both ends are included because QRect's bottom() and right() are the last row and column
        // inside it. Only exact matches count, so blended edges of letters are left out.
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                count += image.pixelColor(x, y).rgb() == Palette::selection.rgb();
        return count;
    }

    MarkdownView* view = nullptr;
};

TEST_F(MarkdownSelection, ADragSelectsAcrossBlocksAndCtrlCCopiesThePlainText)
{
    // Taken first as a baseline; the count after the click at the end has to come back to exactly
    // this.
    const int unselected = selectionPixels();
    // Starts at the heading's left edge and ends at 590 of 600 points, past the paragraph's last
    // word, so both blocks are selected whole.
    drag(inBlock(0, 0), inBlock(1, 590));
    EXPECT_EQ(view->selectedText(), QStringLiteral("Title\nfirst paragraph words"));
    EXPECT_GT(selectionPixels(), unselected + 100) << "the selection is painted";

    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Title\nfirst paragraph words"));

    // Backwards, from inside the table up into the paragraph: cells apart by tabs.
    const double letter = QFontMetricsF(monoFont(14)).horizontalAdvance(u'M');
    // "first paragraph " is 16 characters, so in a fixed-width font 16 letters from the left is
    // just before "words". The drag starts at the table's lower right, so the selection has to be
    // put in reading order.
    drag(atBottom(2, 590), inBlock(1, 16 * letter));
    EXPECT_EQ(view->selectedText(), QStringLiteral("words\na\tb\nc\td"));
    EXPECT_LT(selectionPixels(true), 10) << "nothing before the selection is painted as selected";

    // A plain click ends the selection.
    QTest::mouseClick(view, Qt::LeftButton, {}, inBlock(1, 5));
    EXPECT_EQ(view->selectedText(), QString());
    EXPECT_EQ(selectionPixels(), unselected);
}

TEST_F(MarkdownSelection, ADoubleClickSelectsAWord)
{
    const double letter = QFontMetricsF(monoFont(14)).horizontalAdvance(u'M');
    // "paragraph" takes columns 6 to 14, so 8.5 letters in is the middle of one of its characters.
    // Below, 5.5 is the middle of column 5, the space before it.
    QTest::mouseDClick(view, Qt::LeftButton, {}, inBlock(1, 8.5 * letter));
    EXPECT_EQ(view->selectedText(), QStringLiteral("paragraph"));
    QTest::mouseDClick(view, Qt::LeftButton, {}, inBlock(1, 5.5 * letter));
    EXPECT_EQ(view->selectedText(), QString()) << "the space between words is no word";
}

TEST_F(MarkdownSelection, TheRightClickMenuCopiesTheSelection)
{
    // Looks an entry up by title in the open menu, and gives null when no menu is open or it has
    // no such entry. The pointer leads into the menu's own list, so it is fetched afresh after the
    // menu changes.
    const auto menuItem = [this](const QString& title) -> const DropItem* {
        if (!state.dropdown())
            return nullptr;
        for (const DropItem& item : state.dropdown()->items)
            if (item.title == title)
                return &item;
        return nullptr;
    };

    // click() is given a point in the window, so the view's point is mapped first.
    click(view->mapTo(&window, inBlock(1, 30)), Qt::RightButton);
    ASSERT_NE(menuItem(QStringLiteral("Copy")), nullptr);
    EXPECT_TRUE(menuItem(QStringLiteral("Copy"))->disabled) << "nothing to copy yet";
    menuItem(QStringLiteral("Select All"))->action();
    // The action was called directly and not through a click on the menu, so the test closes the
    // menu itself before opening a new one.
    state.setDropdown(nullptr);

    click(view->mapTo(&window, inBlock(1, 30)), Qt::RightButton);
    ASSERT_NE(menuItem(QStringLiteral("Copy")), nullptr);
    EXPECT_FALSE(menuItem(QStringLiteral("Copy"))->disabled);
    menuItem(QStringLiteral("Copy"))->action();
    // Blocks are joined by single line breaks and cells by tabs, and the link gives its words
    // without its address.
    EXPECT_EQ(
        QGuiApplication::clipboard()->text(), QStringLiteral("Title\nfirst paragraph words\na\tb\nc\td\nsee the docs"));
}

TEST_F(MarkdownSelection, AClickOnALinkStillOpensItButADragAcrossItDoesNot)
{
    QSignalSpy clicked(view, &MarkdownView::linkActivated);
    const double letter = QFontMetricsF(monoFont(14)).horizontalAdvance(u'M');
    // "see " takes four columns and the link the eight after it, so 7 letters in falls on the
    // link, at the end of "the".
    QTest::mouseClick(view, Qt::LeftButton, {}, inBlock(3, 7 * letter));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().first().toString(), QStringLiteral("https://a.example/docs"));

    // Ends on the very point that opened the link above. The signal count staying at 1 shows that
    // a release after a drag isn't taken for a click.
    drag(inBlock(3, 0), inBlock(3, 7 * letter));
    EXPECT_EQ(view->selectedText(), QStringLiteral("see the"));
    EXPECT_EQ(clicked.size(), 1);
}

} // namespace markdown_selection_ui_test
} // namespace
