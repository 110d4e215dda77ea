/*
 * Maps a segment's flags and the pointer state to a button look; being selected outranks hovering,
 * so a selected segment looks the same under the pointer.
 */
#include "ui/kit/segment_style.h"

#include "ui/kit/palette.h"
#include "ui/kit/type_scale.h"

ButtonLook SegmentStyle::look(ButtonState state) const
{
    ButtonLook look;
    look.fontSize = TypeScale::secondary.size;
    look.label = on ? Palette::bright : state.hovered ? Palette::soft : Palette::dim;
    look.paddingX = compact ? 6 : 9;
    look.height = 24;
    look.fill = on ? Palette::white(0.10) : state.hovered ? Palette::white(0.05) : QColor(Qt::transparent);
    look.radius = 6;
    look.outline = Palette::white(on ? 0.12 : 0.06);
    return look;
}
