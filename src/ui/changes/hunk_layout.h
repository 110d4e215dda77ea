#pragma once

#include "ui/changes/hunk_header.h"
#include "ui/changes/hunk_piece.h"
#include "ui/diff/diff_line_row.h"
#include "ui/kit/painted_lines.h"

#include <QList>
#include <QRectF>
#include <QStringList>

class HunkLeavingNote;

// One painted row of a diff pane's column: a piece that is no card, or a
// card's hunk header, line, the note under a line, the note folding away where
// no note is left (leaving), or the space closing the card.
struct HunkItem {
    enum class Kind { piece, header, line, note, leaving, cardEnd };
    Kind kind = Kind::piece;
    int piece = 0;
    int row = -1; // the card's row, for headers, lines and the notes under lines
    bool leaving = false; // drawn as the leaving note
};

// A card as laid out: its rows' measures at the width, its rows, the words of
// its hunk headers by hunk ordinal, and its top and bottom.
struct HunkCard {
    DiffRowMeasures measures;
    QList<HunkDiff::Row> rows;
    QStringList headers;
    double top = 0;
    double bottom = 0;
};

// Where everything of a diff pane's column stands: each item's top and height
// (by the item's index) and each card's rows, from the pieces at one width.
// Built again on new pieces, another width and each frame of a leaving
// note's fold. A value; it reads the pieces it was built from, which outlive it.
class HunkLayout {
public:
    static constexpr double fileLineHeight = 26;

    struct Inputs {
        const QList<HunkPiece>* pieces = nullptr;
        // Per piece, per card row: the shown code's length when it is plain,
        // else -1, so plain lines wrap by arithmetic.
        const QList<QList<qsizetype>>* plainLengths = nullptr;
        double top = 0;
        double bottom = 0;
        double width = 0;
        const HunkLeavingNote* leaving = nullptr;
    };

    // Lays the pieces out anew, in place: a spring's frames reuse the room
    // of the rows of the frame before.
    void build(const Inputs& inputs);

    const QList<HunkPiece>& pieces() const { return *m_pieces; }
    const QList<HunkItem>& items() const { return m_items; }
    const QList<HunkCard>& cards() const { return m_cards; }
    const PaintedLines& lines() const { return m_lines; }
    double width() const { return m_width; }

    int itemAt(double y) const { return int(m_lines.lineAt(y)); }
    // The item's rectangle in the viewport, scrolled `scroll` down, `width` wide.
    QRectF rect(int item, double scroll, double width) const { return m_lines.rect(item, scroll, 0, width); }
    // The diff line of a card's header, line or note item.
    const DiffLine& lineOf(int item) const;
    // The note shown at a note item, or null.
    const ChangesFindingNote* noteOf(int item) const;
    // The hunk header of a header item, without the pointer's part.
    HunkHeader headerOf(int item) const;
    // The note item under new-side line `line` of the card in `piece`, or -1.
    int noteItem(int piece, qint64 line) const;
    // Card rows laid out.
    qsizetype rowCount() const;

private:
    const QList<HunkPiece>* m_pieces = nullptr;
    QList<HunkItem> m_items;
    PaintedLines m_lines;
    QList<HunkCard> m_cards; // one per piece; empty for pieces that are no card
    double m_width = -1;
};

// The button at the right of a change header's line drawn at `rect`; empty without one.
QRectF hunkFileButtonRect(const HunkPiece& piece, const QRectF& rect);
