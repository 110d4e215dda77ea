/*
 * Checks how chat lines and code buttons work out their sizes and colours, reading widths and
 * style values without drawing anything. The name column follows the shared text size, and the two
 * button styles turn pointer states into a look.
 */
#include "ui/ask/code_button.h"
#include "ui/ask/code_chat_line.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/text_size.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace code_chat_line_ui_test {

TEST(CodeChatLine, TheNameColumnWidensWithTheTextSize)
{
    // The text size is shared by the whole process, so its index is kept here and put back at the
    // end for later tests.
    const int before = TextSize::shared().index();
    CodeChatLine line(QStringLiteral("claude"), Palette::good, 62, new QLabel(QStringLiteral("Hello")));
    EXPECT_EQ(line.name()->width(), int(std::ceil(62 * scaleFontSize(13) / 13)));
    TextSize::shared().setIndex(3);
    EXPECT_EQ(line.name()->width(), int(std::ceil(62 * scaleFontSize(13) / 13)));
    // Rules out a scale that stayed the same, which the formula above would also accept.
    EXPECT_GT(line.name()->width(), 62);
    TextSize::shared().setIndex(before);
}

TEST(CodeButtonStyles, ChipsBrightenUnderThePointerAndThePrimaryDimsWhenHeld)
{
    const CodeChipStyle chip;
    EXPECT_EQ(chip.look({}).fill, Palette::white(0.05));
    EXPECT_EQ(chip.look({.hovered = true}).fill, Palette::white(0.08));
    EXPECT_EQ(chip.look({.hovered = true}).label, Palette::text);
    EXPECT_EQ(chip.look({.pressed = true}).fill, Palette::white(0.10));
    EXPECT_EQ(chip.look({}).label, Palette::soft);
    EXPECT_EQ(chip.look({}).height, 26);

    const CodePrimaryButtonStyle primary;
    EXPECT_EQ(primary.look({}).fill, Palette::text);
    EXPECT_EQ(primary.look({.pressed = true}).fill, Palette::faded(Palette::text, 0.8));
    EXPECT_EQ(primary.look({}).label, Palette::ink);
    EXPECT_EQ(primary.look({}).weight, QFont::Medium);
}

}
}
