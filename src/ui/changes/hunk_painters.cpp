/*
 * Draws the visible slice of a laid-out column. paintHunkDocument takes the items in view from the
 * layout and goes through them once, between two passes over their cards, while it keeps track of
 * which card the painter is clipped to. paintItem chooses the drawing by the item's kind, and for
 * items outside a card by the piece's kind. Card tops and bottoms are in column coordinates, so
 * the scroll is subtracted before they are drawn.
 */
#include "ui/changes/hunk_painters.h"

#include "ui/diff/diff_metrics.h"
#include "ui/kit/fonts.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double cardRadius = 8;
constexpr double fileGap = 10;
constexpr double fileLeastSpace = 8;
constexpr double commandGap = 8;

void paintFileLine(QPainter& painter, const HunkPiece& piece, const QRectF& rect, bool hover, bool pressed)
{
    const QFont font = monoFont(piece.size);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const QRectF button = hunkFileButtonRect(piece, rect);
    const double letterWidth = metrics.horizontalAdvance(piece.letter);
    const double sideWidth = metrics.horizontalAdvance(piece.side);
    // Text ends 8 before the button, or at the right edge when there is none.
    const double right = button.isEmpty() ? rect.right() : button.left() - fileLeastSpace;
    double x = rect.left();
    painter.setPen(Palette::dim);
    painter.drawText(QRectF(x, rect.top(), letterWidth, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, piece.letter);
    x += letterWidth + fileGap;
    // The path gets what the letter and side leave over: with right at 400, x at 20 and a side 60
    // wide, 400 - 20 - 10 - 60 = 310. In a very narrow pane this would turn negative, hence the
    // floor of 0.
    const double pathRoom = std::max(0.0, right - x - fileGap - sideWidth);
    // Cutting on the left keeps the file's name readable at the end of a long path.
    const QString path = metrics.elidedText(piece.path, Qt::ElideLeft, pathRoom);
    const double pathWidth = metrics.horizontalAdvance(path);
    painter.setPen(Palette::text);
    painter.drawText(QRectF(x, rect.top(), pathWidth + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, path);
    x += pathWidth + fileGap;
    painter.setPen(Palette::faint);
    painter.drawText(QRectF(x, rect.top(), sideWidth + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, piece.side);
    if (!button.isEmpty())
        paintMiniButton(painter, button, piece.button, MiniButtonStyle{MiniButtonStyle::Tone::plain},
            ButtonState{hover, pressed, true});
}

void paintMessage(QPainter& painter, const HunkPiece& piece, const QRectF& content)
{
    painter.setFont(monoFont(piece.size));
    const double indent = hunkSpeakerIndent(piece);
    if (indent > 0) {
        painter.setPen(Palette::good);
        painter.drawText(content, Qt::AlignLeft | Qt::AlignTop, piece.speaker);
    }
    painter.setPen(piece.colour);
    // Only the left edge moves, so every wrapped line starts beside the speaker's name, not under
    // it.
    painter.drawText(content.adjusted(indent, 0, 0, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, piece.text);
}

void paintCommand(QPainter& painter, const HunkPiece& piece, const QRectF& content)
{
    const QFont font = monoFont(piece.size);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(Palette::faint);
    const double dollar = metrics.horizontalAdvance(QStringLiteral("$"));
    painter.drawText(QRectF(content.left(), content.top(), dollar, content.height()), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("$"));
    painter.setPen(piece.colour);
    const QRectF text(
        content.left() + dollar + commandGap, content.top(), content.width() - dollar - commandGap, content.height());
    // Elided in the middle, a long command still shows how it starts and how it ends.
    painter.drawText(
        text, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(piece.text, Qt::ElideMiddle, text.width()));
}

void paintItem(QPainter& painter, const HunkPaintContext& context, int item, const QRectF& rect)
{
    const HunkLayout& layout = context.layout;
    const HunkItem& it = layout.items()[item];
    const HunkPiece& piece = layout.pieces()[it.piece];
    switch (it.kind) {
    case HunkItem::Kind::cardEnd:
        return;
    case HunkItem::Kind::header: {
        // The layout's header knows nothing of the pointer, so hover and press are filled in on
        // this copy for one paint.
        HunkHeader header = layout.headerOf(item);
        header.hover = item == context.hoverItem;
        header.hoveredButton = context.hover.item == item ? context.hover.move : std::nullopt;
        header.pressedButton = context.pressed.item == item ? context.pressed.move : std::nullopt;
        header.paint(painter, rect);
        return;
    }
    case HunkItem::Kind::note:
    case HunkItem::Kind::leaving:
        // The folding note is painted without hover, press or selection, so it answers to nothing
        // while it goes.
        if (it.leaving && context.leaving)
            context.leaving->paint(painter, rect, std::nullopt, std::nullopt);
        else if (const ChangesFindingNote* note = layout.noteOf(item))
            note->paint(painter, rect, context.hover.item == item ? context.hover.note : std::nullopt,
                context.pressed.item == item ? context.pressed.note : std::nullopt,
                context.selection.noteSelection(item));
        return;
    case HunkItem::Kind::line: {
        DiffLineRow row;
        row.line = layout.lineOf(item);
        paintDiffLineRow(painter, rect, row, layout.cards()[it.piece].measures,
            context.selection.columnsOf(item, shownCode(row.line.text).size()));
        return;
    }
    case HunkItem::Kind::piece:
        break;
    }
    // The item's height includes the space below the piece; it comes off first, so that centred
    // text does not sit too low. A rect 50 high with 8 below leaves 42.
    const QRectF content(rect.left(), rect.top(), rect.width(), rect.height() - piece.below);
    switch (piece.kind) {
    case HunkPiece::Kind::message:
        paintMessage(painter, piece, content);
        return;
    case HunkPiece::Kind::command:
        paintCommand(painter, piece, content);
        return;
    case HunkPiece::Kind::file:
        // A file line's button is a target on this item with no move, unlike a hunk header's
        // buttons.
        paintFileLine(
            painter, piece, content, context.hover.item == item && !context.hover.move, context.pressed.item == item);
        return;
    case HunkPiece::Kind::card:
        return;
    }
}

// The cards from `firstPiece` to `lastPiece`, washed or outlined.
void paintCards(QPainter& painter, const HunkPaintContext& context, int firstPiece, int lastPiece, bool outline)
{
    for (int p = firstPiece; p <= lastPiece; ++p) {
        if (context.layout.pieces()[p].kind != HunkPiece::Kind::card)
            continue;
        const HunkCard& card = context.layout.cards()[p];
        // The full card is drawn even when its ends are out of view, so the rounded corners stay
        // at its real top and bottom.
        const QRectF cardRect(0, card.top - context.scroll, context.width, card.bottom - card.top);
        painter.setRenderHint(QPainter::Antialiasing);
        if (outline)
            Surfaces::outline(painter, cardRect, cardRadius, Palette::white(0.07));
        else
            Surfaces::fill(painter, cardRect, cardRadius, Palette::white(0.012));
        // Left off for the rows painted next, whatever it was before.
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
}

}

void paintHunkDocument(QPainter& painter, const HunkPaintContext& context)
{
    const HunkLayout& layout = context.layout;
    const double scroll = context.scroll;
    const double width = context.width;
    const double top = scroll;
    const double bottom = scroll + context.height;

    const auto [first, last] = layout.lines().linesIn(top, bottom);
    const int begin = int(first);
    const int end = int(last);

    // Cards in view: the wash under their rows, the rows clipped to the
    // card's corners, then the outline on top.
    const int firstPiece = begin < end ? layout.items()[begin].piece : 0;
    // Items follow the order of the pieces, so the first and last in view bound the cards to
    // paint. With nothing in view the range is 0 to -1 and both card passes do nothing.
    const int lastPiece = begin < end ? layout.items()[end - 1].piece : -1;
    paintCards(painter, context, firstPiece, lastPiece, false);
    // Rows are clipped to their card's rounded corners, only while a corner
    // is in view: a clip path the height of a long card costs every frame.
    int clippedPiece = -1;
    for (int i = begin; i < end; ++i) {
        const HunkItem& it = layout.items()[i];
        const bool row = it.kind == HunkItem::Kind::header || it.kind == HunkItem::Kind::line
            || it.kind == HunkItem::Kind::note || it.kind == HunkItem::Kind::leaving;
        const int wanted = row ? it.piece : -1;
        // While a card is painted unclipped, clippedPiece stays -1 and this block runs again for
        // each of its rows. That is harmless: there is nothing to restore, and the corner check
        // gives the same answer.
        if (wanted != clippedPiece) {
            if (clippedPiece >= 0)
                painter.restore();
            clippedPiece = -1;
            const HunkCard* card = row ? &layout.cards()[it.piece] : nullptr;
            // With the view's top at 100, a card edge at 95 still shows its corner, as 95 + 8 >
            // 100; one at 92 does not.
            const auto cornerShows = [&](double y) { return y + cardRadius > top && y - cardRadius < bottom; };
            if (card && (cornerShows(card->top) || cornerShows(card->bottom))) {
                painter.save();
                painter.setClipPath(
                    Surfaces::rounded(QRectF(0, card->top - scroll, width, card->bottom - card->top), cardRadius));
                clippedPiece = it.piece;
            }
        }
        paintItem(painter, context, i, layout.rect(i, scroll, width));
    }
    // A clipped card may be the last thing in view, with no later item to undo its clip; the
    // outlines and the ring must not be cut by it.
    if (clippedPiece >= 0)
        painter.restore();
    paintCards(painter, context, firstPiece, lastPiece, true);
    if (!context.ring.isEmpty())
        paintKeyFocusRing(painter, context.ring.adjusted(-2, -2, 2, 2));
}
