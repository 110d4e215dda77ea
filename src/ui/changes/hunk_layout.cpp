/*
 * Stacks the pieces from top to bottom into a flat list of items, each with its top and height,
 * and answers questions about them by index. build() walks the pieces once with a running `y`; a
 * card yields a header or line item per row, notes under their lines and an end item. The lookups
 * then go from an item through its piece and row back to the diff. They read the pieces through a
 * pointer, so the caller's list must outlive the layout and be followed by a new build() when it
 * changes.
 */
#include "ui/changes/hunk_layout.h"

#include "ui/changes/hunk_leaving_note.h"
#include "ui/diff/diff_metrics.h"
#include "ui/kit/fonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

constexpr double cardEndSpace = 4;

}

void HunkLayout::build(const Inputs& inputs)
{
    m_pieces = inputs.pieces;
    const QList<HunkPiece>& pieces = *inputs.pieces;
    const double width = inputs.width;
    m_width = width;
    m_items.clear();
    m_lines.clear();
    // Items and their extents are added only here, so index i means the same item in m_items and
    // in m_lines.
    const auto place = [this](const HunkItem& item, double top, double height) {
        m_items.append(item);
        m_lines.append(top, height);
    };
    m_cards.clear();
    // One card per piece, left empty for other kinds, so that a piece's index finds its card
    // directly.
    m_cards.resize(pieces.size());
    double y = inputs.top;
    for (int p = 0; p < pieces.size(); ++p) {
        const HunkPiece& piece = pieces[p];
        y += piece.gap;
        switch (piece.kind) {
        case HunkPiece::Kind::message: {
            const QFontMetricsF metrics(monoFont(piece.size));
            // The room is at least 1 however narrow the pane gets, and the huge height lets the
            // text wrap without being cut off.
            const double room = std::max(1.0, width - hunkSpeakerIndent(piece));
            const double height =
                std::ceil(metrics.boundingRect(QRectF(0, 0, room, 1e9), Qt::TextWordWrap, piece.text).height());
            place(HunkItem{HunkItem::Kind::piece, p, -1}, y, height + piece.below);
            break;
        }
        case HunkPiece::Kind::command: {
            const double height = std::ceil(QFontMetricsF(monoFont(piece.size)).height());
            place(HunkItem{HunkItem::Kind::piece, p, -1}, y, height + piece.below);
            break;
        }
        case HunkPiece::Kind::file:
            place(HunkItem{HunkItem::Kind::piece, p, -1}, y, fileLineHeight + piece.below);
            break;
        case HunkPiece::Kind::card: {
            const HunkDiff& diff = *piece.card;
            HunkCard& card = m_cards[p];
            DiffMetrics metrics = DiffMetrics::measure(largestLineNumber(diff.lines));
            // The gutter is replaced by the card's own width, so that lines, headers and notes
            // share one gutter.
            metrics.gutter = diff.gutterWidth();
            card.measures = DiffRowMeasures::forWidth(metrics, width);
            card.rows = diff.rows();
            card.top = y;
            const QList<HunkSpan> spans = hunkSpans(diff.lines);
            m_items.reserve(m_items.size() + card.rows.size() + 1);
            for (int r = 0; r < card.rows.size(); ++r) {
                const DiffLine& line = diff.lines[card.rows[r].offset];
                if (line.kind == DiffKind::hunk) {
                    // Hunk lines come in order and their ordinals start at 0, so the text of hunk
                    // n lands at place n, where headerOf looks for it.
                    card.headers.append(diff.headerText(line, card.rows[r].hunk, spans));
                    place(HunkItem{HunkItem::Kind::header, p, r}, y, HunkHeader::height);
                    y += HunkHeader::height;
                    continue;
                }
                // A row with no recorded length counts as -1 and is measured in full.
                const qsizetype plain = (*inputs.plainLengths)[p].value(r, -1);
                const double height = plain >= 0 ? card.measures.plainHeight(plain) : card.measures.height(line);
                place(HunkItem{HunkItem::Kind::line, p, r}, y, height);
                y += height;
                // Notes belong to new-side lines, so deleted lines and lines without a new number
                // get none.
                if (line.newLine <= 0 || line.kind == DiffKind::del)
                    continue;
                const auto found = diff.notes.constFind(line.newLine);
                const ChangesFindingNote* note = found == diff.notes.cend() ? nullptr : &*found;
                // A note that is folding away takes its height from the fold's current state. It
                // stays a note item while the diff still has a note on that line, and becomes a
                // leaving item once that is gone.
                if (inputs.leaving && inputs.leaving->standsAt(p, line.newLine, note)) {
                    const double noteHeight = inputs.leaving->note()->height(width);
                    place(HunkItem{note ? HunkItem::Kind::note : HunkItem::Kind::leaving, p, r, true}, y, noteHeight);
                    y += noteHeight;
                } else if (note) {
                    const double noteHeight = note->height(width);
                    place(HunkItem{HunkItem::Kind::note, p, r}, y, noteHeight);
                    y += noteHeight;
                }
            }
            place(HunkItem{HunkItem::Kind::cardEnd, p, -1}, y, cardEndSpace);
            y += cardEndSpace;
            card.bottom = y;
            y += piece.below;
            // `y` is already past the card and its space below, so the step after the switch is
            // skipped.
            continue;
        }
        }
        // The item's height already includes the space below: a message at 20, 34 high with 6
        // below, moves `y` to 60.
        y = m_lines.bottom(m_lines.size() - 1);
    }
    m_lines.setContentHeight(y + inputs.bottom);
}

// Only for items that have a row: headers, lines, and notes, which carry the row of the line above
// them. Piece and card end items have row -1.
const DiffLine& HunkLayout::lineOf(int item) const
{
    const HunkItem& it = m_items[item];
    return (*m_pieces)[it.piece].card->lines[m_cards[it.piece].rows[it.row].offset];
}

const ChangesFindingNote* HunkLayout::noteOf(int item) const
{
    const HunkItem& it = m_items[item];
    if (it.kind != HunkItem::Kind::note)
        return nullptr;
    const HunkDiff& diff = *(*m_pieces)[it.piece].card;
    const auto note = diff.notes.constFind(lineOf(item).newLine);
    return note == diff.notes.cend() ? nullptr : &*note;
}

// Only for header items. The hover and pressed fields keep their defaults, since the layout knows
// nothing of the pointer.
HunkHeader HunkLayout::headerOf(int item) const
{
    const HunkItem& it = m_items[item];
    const HunkDiff& diff = *(*m_pieces)[it.piece].card;
    const HunkCard& card = m_cards[it.piece];
    HunkHeader header;
    header.text = card.headers.value(card.rows[it.row].hunk);
    header.gutter = card.measures.metrics.gutter;
    header.canStage = diff.canStage;
    header.staged = diff.staged;
    header.plain = diff.plain;
    return header;
}

// Gives -1 when no note item sits under that line; a leaving item doesn't count.
int HunkLayout::noteItem(int piece, qint64 line) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].piece == piece && m_items[i].kind == HunkItem::Kind::note && lineOf(i).newLine == line)
            return i;
    }
    return -1;
}

qsizetype HunkLayout::rowCount() const
{
    qsizetype rows = 0;
    for (const HunkCard& card : m_cards)
        rows += card.rows.size();
    return rows;
}

// Centred in the file line's own height and not in `rect`, which also includes the space below the
// piece.
QRectF hunkFileButtonRect(const HunkPiece& piece, const QRectF& rect)
{
    if (piece.button.isEmpty())
        return {};
    const MiniButtonStyle style{MiniButtonStyle::Tone::plain};
    const double width = miniButtonWidth(piece.button, style);
    const double height = style.look({}).height;
    return QRectF(rect.right() - width, rect.top() + (HunkLayout::fileLineHeight - height) / 2, width, height);
}
