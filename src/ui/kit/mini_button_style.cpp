/*
 * Works out a button's whole look from its tone and state: the tone and hover choose the colours,
 * then pressing and disabling are applied on top in the same way for every tone.
 */
#include "ui/kit/mini_button_style.h"

#include "ui/kit/palette.h"
#include "ui/kit/type_scale.h"

ButtonLook MiniButtonStyle::look(ButtonState state) const
{
    // A disabled button never lights up.
    const bool lit = state.hovered && state.enabled;
    ButtonLook look;
    look.fontSize = TypeScale::secondary.size;
    look.paddingX = 10;
    look.height = 26;
    look.radius = 6;
    switch (tone) {
    case Tone::plain:
        look.label = lit ? Palette::text : Palette::dim;
        look.fill = Palette::white(lit ? 0.08 : 0.05);
        break;
    case Tone::go:
        look.label = Palette::bright;
        look.fill = Palette::white(lit ? 0.14 : 0.09);
        break;
    case Tone::danger:
        look.label = Palette::danger;
        look.fill = Palette::faded(Palette::danger, lit ? 0.18 : 0.12);
        break;
    }
    // Must follow the switch, as it alters the fill that tone and hover have just chosen.
    if (state.pressed)
        look.fill = Palette::faded(look.fill, 1.4);
    look.opacity = state.enabled ? 1 : 0.4;
    return look;
}
