/*
 * Checks that a caption too long for its width ends in an ellipsis, lets the mouse through, and
 * gives up its height while it is not shown.
 */
#include "ui/kit/fonts.h"
#include "ui/kit/caption_line.h"

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace caption_line_ui_test {

TEST(CaptionLine, TakesNoRoomWhileHiddenAndCutsALongTextAtItsEnd)
{
    QWidget box;
    auto* layout = new QVBoxLayout(&box);
    // Without margins and spacing the layout's height is the caption's alone, so the 0 below can
    // only come from the caption.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* caption =
        new CaptionLine(QStringLiteral("reply, or ask the agent with ? and run a command with $"), monoFont(13));
    layout->addWidget(caption);
    box.resize(120, 40);
    box.show();
    QApplication::processEvents();
    EXPECT_TRUE(caption->shownText().endsWith(u'…'));
    EXPECT_TRUE(caption->testAttribute(Qt::WA_TransparentForMouseEvents));

    caption->setShown(false);
    EXPECT_EQ(layout->sizeHint().height(), 0);
    caption->setShown(true);
    EXPECT_GT(layout->sizeHint().height(), 0);
}

} // namespace caption_line_ui_test
} // namespace
