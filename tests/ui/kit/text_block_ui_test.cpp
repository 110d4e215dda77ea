// A selectable TextBlock offscreen: a drag over its wrapped lines selects the
// text under it, a selection reaching the "…" of a cut text copies the rest
// of it, and Ctrl+C puts the selection on the clipboard.

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/text_block.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace text_block_ui_test {

const QString brief = QStringLiteral("Stop the login form from submitting twice\nAdd a test that presses Enter twice\n"
                                     "Keep the spinner while the request runs");

void drag(TextBlock& block, std::pair<int, qsizetype> from, std::pair<int, qsizetype> to)
{
    const QPoint start = block.spotPoint(from.first, from.second).toPoint();
    const QPoint end = block.spotPoint(to.first, to.second).toPoint();
    QTest::mousePress(&block, Qt::LeftButton, {}, start);
    QTest::mouseMove(&block, end);
    QTest::mouseRelease(&block, Qt::LeftButton, {}, end);
}

TEST(TextBlockSelection, ADragSelectsWhatItCoversAndTheCutEndTakesTheRest)
{
    TextBlock block(brief, {monoFont(13), Palette::text, 4, 2, Qt::AlignLeft});
    block.setSelectable(true);
    block.resize(1000, block.heightForWidth(1000));
    block.show();

    drag(block, {0, 0}, {0, 4});
    EXPECT_EQ(block.selectedText(), QStringLiteral("Stop"));
    drag(block, {0, 9}, {1, 3});
    EXPECT_EQ(block.selectedText(), QStringLiteral("login form from submitting twice\nAdd"));
    // The second line is the last shown and cut: its end stands for the end of the text.
    drag(block, {1, 4}, {1, 999});
    EXPECT_EQ(block.selectedText(), brief.mid(brief.indexOf(QStringLiteral("a test"))));

    QApplication::clipboard()->clear();
    QTest::keyClick(&block, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), block.selectedText());

    // A click alone selects nothing, and new text drops the selection.
    QTest::mouseClick(&block, Qt::LeftButton, {}, block.spotPoint(0, 2).toPoint());
    EXPECT_EQ(block.selectedText(), QString());
    drag(block, {0, 0}, {0, 4});
    block.setText(QStringLiteral("Another brief"));
    EXPECT_EQ(block.selectedText(), QString());
}

TEST(TextBlockSelection, ABlockThatIsNotSelectableSelectsNothing)
{
    TextBlock block(brief, {monoFont(13), Palette::text, 4, 0, Qt::AlignLeft});
    block.resize(1000, block.heightForWidth(1000));
    block.show();
    drag(block, {0, 0}, {0, 4});
    EXPECT_EQ(block.selectedText(), QString());
}

} // namespace text_block_ui_test
} // namespace
