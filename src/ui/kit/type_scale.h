#pragma once

#include <QFont>

// The kit's named text styles: one table of the nominal sizes, weights and
// faces the views write in. A size is in points before the text-size level;
// font() scales it at the shared level, as monoFont and plainFont do. A new
// style joins the table under the role it serves, between its neighbours in
// size. GUI thread.
namespace TypeScale {

struct Style {
    double size;
    QFont::Weight weight = QFont::Normal;
    bool mono = true; // the fixed-pitch face, else the proportional one

    QFont font() const;
    // The same size and face in another weight.
    QFont font(QFont::Weight otherWeight) const;
};

// Small glyph marks: a status dot, a play triangle.
inline constexpr Style mark{9};
// Chevrons, key chips inside buttons, icon glyphs beside a line.
inline constexpr Style tiny{10};
// Marks the fixed-pitch face lacks, such as the AI mark after a name.
inline constexpr Style symbol{10, QFont::Normal, false};
// Counters, chips, key hints, small upper-case captions.
inline constexpr Style badge{10.5};
// Meta lines, key caps, list headings, Esc badges.
inline constexpr Style caption{11};
// Secondary lines: tips, times, statuses, the status bar, log lines.
inline constexpr Style secondary{11.5};
// A row's second line, notes, details, small buttons.
inline constexpr Style detail{12};
// The words on key caps, in the proportional face.
inline constexpr Style keyCap{12, QFont::Medium, false};
// Body text: list rows, buttons, messages, code.
inline constexpr Style body{12.5};
// A row's first line, titles inside rows, typing boxes.
inline constexpr Style primary{13};
// Command prompts, one-line fields, a small card's title.
inline constexpr Style prompt{13.5};
// Headings of panes and cards, quotes.
inline constexpr Style heading{14};
// The search sheet's query.
inline constexpr Style query{14.5};
// Large glyphs and a card's lead line.
inline constexpr Style large{15};
// A screen's title, in the proportional face.
inline constexpr Style title{22, QFont::Medium, false};

}
