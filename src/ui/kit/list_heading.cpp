/*
 * Turns the shared heading constants into a font for painted titles and a style for labels, so
 * both have the same size, weight and letter spacing.
 */
#include "ui/kit/list_heading.h"

#include "ui/kit/fonts.h"

QFont ListHeading::font()
{
    QFont font = monoFont(size, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

KitLabel::Style ListHeading::style(const QColor& colour)
{
    return {.size = size, .weight = weight, .colour = colour, .tracking = tracking, .upper = true};
}
