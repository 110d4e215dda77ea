/*
 * Checks the colours, sizes and opacities that the button styles work out from a button's state,
 * without making a widget. A ButtonState is written here as hovered, pressed and enabled, in that
 * order, and an empty one is an enabled button at rest. Most tests are tables whose rows carry a
 * name, which is printed when a row fails. Hover, press and disabling are also combined, since the
 * order in which they win over each other is part of each style.
 */
#include "ui/kit/button_styles.h"
#include "ui/kit/hover_icon.h"
#include "ui/kit/mini_button_style.h"
#include "ui/kit/palette.h"
#include "ui/kit/segment_style.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace button_styles_test {

TEST(ButtonStyles, TheProminentButtonDimsWhenDisabledAndIgnoresThePress)
{
    // With the second field true the button is 28 high whatever height was given, here 36; with
    // false the given height holds. This state is pressed and disabled at once, and the fill has
    // the disabled 0.35, not the pressed 0.8.
    const ButtonLook disabled = ProminentButtonStyle{36, true}.look({false, true, false});
    EXPECT_EQ(disabled.height, 28);
    EXPECT_EQ(disabled.radius, 6);
    // Wide enough for an alpha rounded to one of 255 steps, about 0.0039.
    EXPECT_NEAR(disabled.fill.alphaF(), 0.35, 0.004);
    EXPECT_EQ(disabled.weight, QFont::Medium);

    const ProminentButtonStyle regular{40, false};
    EXPECT_EQ(regular.look({}).height, 40);
    EXPECT_EQ(regular.look({}).radius, 10);
    EXPECT_FLOAT_EQ(regular.look({false, true, true}).fill.alphaF(), 0.8f);
    // Hover alone leaves the fill at full strength.
    EXPECT_FLOAT_EQ(regular.look({true, false, true}).fill.alphaF(), 1.0f);
}

TEST(ButtonStyles, HoverAndPressByStyle)
{
    // In the glass and suggestion chip styles the label follows the hover and the fill follows the
    // press, so a suggestion chip pressed without hover keeps its soft label. The fills are
    // compared exactly, so a style must build its colour from the same alpha as the table.
    const struct {
        const char* name;
        ButtonLook look;
        QColor label;
        QColor fill;
    } cases[] = {
        {"glass at rest", GlassButtonStyle{26}.look({}), Palette::dim, Palette::raised},
        {"glass hovered and pressed", GlassButtonStyle{26}.look({true, true, true}), Palette::text, Palette::selection},
        {"chip at rest", ChipButtonStyle{}.look({}), Palette::dim, Palette::white(0.045)},
        {"chip hovered", ChipButtonStyle{}.look({true, false, true}), Palette::text, Palette::white(0.065)},
        {"chip hovered and pressed: pressed wins", ChipButtonStyle{}.look({true, true, true}), Palette::text,
            Palette::white(0.08)},
        {"suggestion chip at rest", CodeChipStyle{}.look({}), Palette::soft, Palette::white(0.05)},
        {"suggestion chip hovered", CodeChipStyle{}.look({true, false, true}), Palette::text, Palette::white(0.08)},
        {"suggestion chip pressed", CodeChipStyle{}.look({false, true, true}), Palette::soft, Palette::white(0.10)},
        {"control has no hover", ControlButtonStyle{}.look({true, false, true}), Palette::soft, Palette::raised},
        {"destructive control pressed", ControlButtonStyle{true}.look({false, true, true}), Palette::danger,
            Palette::selection},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.look.label, c.label) << c.name;
        EXPECT_EQ(c.look.fill, c.fill) << c.name;
    }
}

TEST(MiniButtonStyle, TonesWashesAndPress)
{
    using Tone = MiniButtonStyle::Tone;
    // A press multiplies the wash by 1.4: 0.05 becomes 0.07 and 0.08 becomes 0.112, so the danger
    // tone's 0.252 means 0.18 when lit. A disabled button ignores the pointer, keeps the resting
    // wash and is faded as a whole to 0.4.
    const struct {
        const char* name;
        Tone tone;
        ButtonState state;
        QColor label;
        double wash;
        double opacity;
    } cases[] = {
        {"plain at rest", Tone::plain, {}, Palette::dim, 0.05, 1},
        {"plain lit", Tone::plain, {true, false, true}, Palette::text, 0.08, 1},
        {"plain lit and pressed", Tone::plain, {true, true, true}, Palette::text, 0.112, 1},
        {"plain pressed", Tone::plain, {false, true, true}, Palette::dim, 0.07, 1},
        {"go lit", Tone::go, {true, false, true}, Palette::bright, 0.14, 1},
        {"danger lit and pressed", Tone::danger, {true, true, true}, Palette::danger, 0.252, 1},
        {"disabled under the pointer keeps resting colours", Tone::plain, {true, false, false}, Palette::dim, 0.05,
            0.4},
    };
    for (const auto& c : cases) {
        const ButtonLook look = MiniButtonStyle{c.tone}.look(c.state);
        EXPECT_EQ(look.label, c.label) << c.name;
        EXPECT_NEAR(look.fill.alphaF(), c.wash, 0.004) << c.name;
        EXPECT_EQ(look.opacity, c.opacity) << c.name;
        EXPECT_EQ(look.height, 26) << c.name;
    }
    // rgb() leaves the alpha out, so this checks the tint of the wash apart from its strength.
    EXPECT_EQ(MiniButtonStyle{Tone::danger}.look({}).fill.rgb(), Palette::danger.rgb());
}

TEST(HoverIcon, ColoursAndPlates)
{
    // Primary wins over danger: with both set the symbol stays bright, and hover only lifts the
    // plate from 0.09 to 0.14. Danger alone shows its colour only under the pointer.
    const struct {
        const char* name;
        bool danger, primary, hover;
        QColor symbol;
        double plate;
    } cases[] = {
        {"at rest", false, false, false, Palette::dim, 0},
        {"hovered", false, false, true, Palette::text, 0.06},
        {"danger at rest looks like any", true, false, false, Palette::dim, 0},
        {"danger hovered", true, false, true, Palette::danger, 0.06},
        {"primary", false, true, false, Palette::bright, 0.09},
        {"primary danger hovered", true, true, true, Palette::bright, 0.14},
    };
    for (const auto& c : cases) {
        const HoverIcon::Look look = HoverIcon::look(c.danger, c.primary, c.hover);
        EXPECT_EQ(look.symbol, c.symbol) << c.name;
        EXPECT_EQ(look.plate, c.plate) << c.name;
    }
}

TEST(SegmentStyle, CompactNarrowsOnlyTheSides)
{
    for (const bool on : {false, true}) {
        // At rest, hovered, and hovered and pressed, each with the segment on and off: six pairs
        // that may differ in the side padding alone.
        for (const ButtonState state : {ButtonState{}, ButtonState{true, false, true}, ButtonState{true, true, true}}) {
            const ButtonLook regular = SegmentStyle{.on = on}.look(state);
            const ButtonLook compact = SegmentStyle{.on = on, .compact = true}.look(state);
            EXPECT_EQ(regular.paddingX, 9);
            EXPECT_EQ(compact.paddingX, 6);
            EXPECT_EQ(compact.label, regular.label) << on;
            EXPECT_EQ(compact.fill, regular.fill) << on;
            EXPECT_EQ(compact.outline, regular.outline) << on;
            EXPECT_EQ(compact.height, regular.height);
            EXPECT_EQ(compact.fontSize, regular.fontSize);
        }
    }
}

} // namespace button_styles_test
} // namespace
