/*
 * Maps a button's state to plain drawing values, one function per style. Each `look` starts from
 * the defaults of `ButtonLook` and overwrites what its style changes, so a field left alone keeps
 * the shared value, such as the height of 28. Nothing is stored between calls, and the same state
 * and style settings give the same look.
 */
#include "ui/kit/button_styles.h"

#include "ui/kit/palette.h"
#include "ui/kit/type_scale.h"

ButtonLook ProminentButtonStyle::look(ButtonState state) const
{
    ButtonLook look;
    look.fontSize = small ? 12.5 : 13.5;
    look.weight = small ? QFont::Medium : QFont::DemiBold;
    look.label = Palette::ink;
    look.paddingX = small ? 12 : 16;
    look.height = small ? 28 : height;
    // The first match wins: disabled, then not ready, then pressed. A button that is not ready
    // therefore stays at 0.45 while pressed, not 0.8.
    look.fill = Palette::faded(Palette::lightFill, !state.enabled ? 0.35 : !ready ? 0.45 : state.pressed ? 0.8 : 1.0);
    look.radius = small ? 6 : 10;
    return look;
}

ButtonLook GlassButtonStyle::look(ButtonState state) const
{
    ButtonLook look;
    look.label = state.hovered ? Palette::text : Palette::dim;
    look.height = height;
    look.fill = state.pressed ? Palette::selection : Palette::raised;
    look.outline = Palette::border;
    return look;
}

ButtonLook CodeChipStyle::look(ButtonState state) const
{
    ButtonLook look;
    look.fontSize = TypeScale::detail.size;
    look.label = state.hovered ? Palette::text : Palette::soft;
    look.paddingX = 9;
    look.height = 26;
    // Pressed is tested before hovered, since a pressed button is usually under the pointer too.
    look.fill = Palette::white(state.pressed ? 0.10 : state.hovered ? 0.08 : 0.05);
    look.radius = 6;
    return look;
}

ButtonLook CodePrimaryButtonStyle::look(ButtonState state) const
{
    ButtonLook look;
    look.weight = QFont::Medium;
    look.label = Palette::ink;
    look.fill = state.pressed ? Palette::faded(Palette::text, 0.8) : Palette::text;
    look.radius = 6;
    // Dims the label along with the fill, unlike the prominent style, which fades its fill alone.
    look.opacity = state.enabled ? 1 : 0.4;
    return look;
}

ButtonLook ChipButtonStyle::look(ButtonState state) const
{
    ButtonLook look;
    look.label = state.hovered ? Palette::text : Palette::dim;
    // Without a value here the button is as wide as its label plus padding.
    look.width = width;
    look.fill = Palette::white(state.pressed ? 0.08 : state.hovered ? 0.065 : 0.045);
    look.radius = 6;
    look.opacity = state.enabled ? 1 : 0.45;
    return look;
}

ButtonLook ControlButtonStyle::look(ButtonState state) const
{
    ButtonLook look;
    look.label = destructive ? Palette::danger : Palette::soft;
    look.fill = state.pressed ? Palette::selection : Palette::raised;
    look.outline = Palette::border;
    return look;
}
