/*
 * Both overloads end in the shared font helpers, picked by the style's face.
 */
#include "ui/kit/type_scale.h"

#include "ui/kit/fonts.h"

QFont TypeScale::Style::font() const { return font(weight); }

QFont TypeScale::Style::font(QFont::Weight otherWeight) const
{
    return mono ? monoFont(size, otherWeight) : plainFont(size, otherWeight);
}
