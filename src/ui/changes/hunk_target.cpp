/*
 * Finds the button under a point, lists the buttons for stepping through them, and gives the
 * rectangle of a listed one. The three functions share one reading of a target: `note` set means a
 * note's button, `move` set a header's button, and an item alone a file's button or the bare part
 * of a header. A target carries an item index, so it has to be used with the layout it came from.
 */
#include "ui/changes/hunk_target.h"

HunkTarget hunkTargetAt(const HunkLayout& layout, QPointF point, double scroll, double width)
{
    const int item = layout.itemAt(point.y() + scroll);
    if (item < 0)
        return {};
    const HunkItem& it = layout.items()[item];
    if (it.leaving)
        return {};
    const QRectF rect = layout.rect(item, scroll, width);
    if (it.kind == HunkItem::Kind::header) {
        const std::optional<WorkingCopy::HunkMove> move = layout.headerOf(item).buttonAt(rect, point);
        // A header gives its item even between its buttons, while a note below gives an empty
        // target there.
        return move ? HunkTarget{item, move} : HunkTarget{item, std::nullopt};
    }
    if (const ChangesFindingNote* note = layout.noteOf(item)) {
        const std::optional<ChangesFindingNote::Hit> hit = note->hitAt(rect, point);
        return hit ? HunkTarget{item, std::nullopt, hit} : HunkTarget{};
    }
    const HunkPiece& piece = layout.pieces()[it.piece];
    if (it.kind == HunkItem::Kind::piece && piece.kind == HunkPiece::Kind::file
        && hunkFileButtonRect(piece, rect).contains(point))
        return HunkTarget{item, std::nullopt};
    return {};
}

QList<HunkTarget> hunkKeyTargets(const HunkLayout& layout, double width)
{
    QList<HunkTarget> targets;
    const QList<HunkItem>& items = layout.items();
    for (int i = 0; i < items.size(); ++i) {
        const HunkItem& it = items[i];
        const HunkPiece& piece = layout.pieces()[it.piece];
        if (it.kind == HunkItem::Kind::header) {
            for (const HunkHeader::Button& button : layout.headerOf(i).buttons())
                targets.append(HunkTarget{i, button.move});
        } else if (const ChangesFindingNote* note = layout.noteOf(i)) {
            for (const ChangesFindingNote::Hit& hit : note->hits(width))
                targets.append(HunkTarget{i, std::nullopt, hit});
        } else if (it.kind == HunkItem::Kind::piece && piece.kind == HunkPiece::Kind::file && !piece.button.isEmpty()) {
            targets.append(HunkTarget{i, std::nullopt});
        }
    }
    return targets;
}

// Needs a target with a real item: -1 would index the lists out of range.
QRectF hunkTargetRect(const HunkLayout& layout, const HunkTarget& target, double scroll, double width)
{
    const QRectF rect = layout.rect(target.item, scroll, width);
    if (target.note)
        return layout.noteOf(target.item)->buttonRect(rect, *target.note);
    if (target.move) {
        const HunkHeader header = layout.headerOf(target.item);
        const QList<HunkHeader::Button> buttons = header.buttons();
        // The rectangles are matched to the buttons by position, so both lists must keep the same
        // order.
        for (qsizetype b = 0; b < buttons.size(); ++b) {
            if (buttons[b].move == *target.move)
                return header.buttonRects(rect).value(b);
        }
        // The header no longer offers this move, so there is nowhere to point to.
        return {};
    }
    return hunkFileButtonRect(layout.pieces()[layout.items()[target.item].piece], rect);
}
