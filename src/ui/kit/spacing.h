#pragma once

// The kit's spacing steps: the margins and gaps that layouts and painted rows
// repeat, in device-independent pixels (they don't follow the text size). The
// roles are where each step is usual; a view takes the step that looks right.
namespace Spacing {

// Between stacked lines, around a thin frame.
inline constexpr int hair = 2;
// A glyph beside its text, a small inset.
inline constexpr int tight = 4;
// Chips and small controls in a row.
inline constexpr int snug = 6;
// The usual gap between controls: the base step.
inline constexpr int base = 8;
// Between a row's parts.
inline constexpr int roomy = 10;
// A row's side padding, between groups.
inline constexpr int loose = 12;
// Between blocks of a card.
inline constexpr int wide = 14;
// A card's inner margin.
inline constexpr int ample = 16;
// A screen's side margin.
inline constexpr int broad = 18;
// A sheet's or panel's inner margin.
inline constexpr int generous = 20;
// Between sections.
inline constexpr int section = 24;

}
