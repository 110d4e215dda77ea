/*
 * Recolours a given palette for content on a dark card and returns it; the caller's own palette
 * stays as it was, since `base` is a copy.
 */
#include "ui/kit/card_palette.h"

#include "ui/kit/palette.h"

QPalette cardPalette(QPalette base)
{
    // `setColor` without a colour group sets the active, inactive and disabled groups alike.
    base.setColor(QPalette::WindowText, Palette::text);
    base.setColor(QPalette::Text, Palette::text);
    base.setColor(QPalette::ButtonText, Palette::soft);
    base.setColor(QPalette::PlaceholderText, Palette::faint);
    base.setColor(QPalette::Base, Palette::sheet);
    base.setColor(QPalette::Button, Palette::raised);
    base.setColor(QPalette::Window, Palette::rgb(22, 22, 22));
    base.setColor(QPalette::Highlight, Palette::selection);
    base.setColor(QPalette::HighlightedText, Palette::bright);
    return base;
}
