/*
 * Checks the chip that hands a comment to an agent, in its unsent and sent forms. The row that
 * holds the chip tells it about hovering through setRowHovered, and the tests then read the chip's
 * text, its button and whether mouse events pass through it.
 */
#include "ui/timeline/send_to_agent_chip.h"

#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace send_to_agent_chip_ui_test {

TEST(SendToAgentChip, AnUnsentChipWorksOnlyOverItsRowAndASentOneIsALabelAlways)
{
    struct Case {
        const char* name;
        bool sent;
        bool hovered;
        bool buttonShown;
        bool passesClicks;
        QString text;
    };
    // Unsent and away from the row, the chip lets clicks through to what lies beneath, and
    // hovering brings out the button. Once sent, hovering changes nothing: no button is shown and
    // clicks are not passed on.
    const Case cases[] = {
        {"unsent, away from the row", false, false, false, true, "\u25b6 send to claude"},
        {"unsent, over the row", false, true, true, false, "\u25b6 send to claude"},
        {"sent, away from the row", true, false, false, false, "\u25b6 sent to claude"},
        {"sent, over the row", true, true, false, false, "\u25b6 sent to claude"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget row;
        // The row is the parent and deletes the chip at the end of each pass.
        auto* chip = new SendToAgentChip(QStringLiteral("claude"), c.sent, &row);
        chip->setGeometry(0, 0, int(SendToAgentChip::widthFor(QStringLiteral("claude"), c.sent)), 22);
        row.show();
        chip->setRowHovered(c.hovered);
        EXPECT_EQ(chip->text(), c.text);
        // The button is tested for null first, since a chip need not have one.
        EXPECT_EQ(chip->button() && chip->button()->isVisible(), c.buttonShown);
        EXPECT_EQ(chip->testAttribute(Qt::WA_TransparentForMouseEvents), c.passesClicks);
    }
}

TEST(SendToAgentChip, TheButtonAsksAndTellsWhatTheAgentWillDo)
{
    SendToAgentChip chip(QStringLiteral("codex"), false);
    chip.setRowHovered(true);
    // The spy has to be connected before the click, or it would miss the signal.
    QSignalSpy asked(&chip, &SendToAgentChip::sendRequested);
    chip.button()->click();
    EXPECT_EQ(asked.size(), 1);
    ASSERT_NE(chip.button()->findChild<TipHover*>(), nullptr);
    EXPECT_EQ(chip.button()->findChild<TipHover*>()->text(),
        QStringLiteral("codex works on it in this pull request's branch"));
    // Both widths are for the sent form, so the name is the only difference.
    EXPECT_GT(SendToAgentChip::widthFor(QStringLiteral("a-much-longer-agent-name"), true),
        SendToAgentChip::widthFor(QStringLiteral("codex"), true));
}

} // namespace send_to_agent_chip_ui_test
} // namespace
