/*
 * Flattens a laid-out column into the rows a screen reader steps through. read keeps only item
 * indices and button numbers, with -1 for the item itself; the other methods look up words, places
 * and roles in the layout passed to them. That layout must therefore have the same items as the
 * one last read, and a row passed in must be below size(). A note's buttons get no rows but are
 * offered as named actions.
 */
#include "ui/changes/hunk_reader_rows.h"

namespace {

QString itemText(const HunkLayout& layout, int item)
{
    const HunkItem& it = layout.items()[item];
    const HunkPiece& piece = layout.pieces()[it.piece];
    switch (it.kind) {
    case HunkItem::Kind::header:
        return layout.headerOf(item).text;
    case HunkItem::Kind::line: {
        const DiffLine& line = layout.lineOf(item);
        // Removed lines are told by their old number, all others by their new one. The code goes
        // in as the last argument, so a %1 within it is not taken for a placeholder.
        if (line.kind == DiffKind::add)
            return QStringLiteral("line %1 added: %2").arg(line.newLine).arg(line.text);
        if (line.kind == DiffKind::del)
            return QStringLiteral("line %1 removed: %2").arg(line.oldLine).arg(line.text);
        return QStringLiteral("line %1: %2").arg(line.newLine).arg(line.text);
    }
    case HunkItem::Kind::note: {
        const ChangesFindingNote* note = layout.noteOf(item);
        if (!note)
            return {};
        QStringList texts;
        for (const SelfReview::Finding& finding : note->findings)
            texts.append(finding.headline() + QStringLiteral(": ") + note->explanation(finding));
        return note->speaker + QStringLiteral(": ") + texts.join(u' ');
    }
    case HunkItem::Kind::leaving:
    case HunkItem::Kind::cardEnd:
        return {};
    case HunkItem::Kind::piece:
        break;
    }
    switch (piece.kind) {
    case HunkPiece::Kind::message:
        return piece.speaker.isEmpty() ? piece.text : piece.speaker + QStringLiteral(": ") + piece.text;
    case HunkPiece::Kind::command:
        return QStringLiteral("$ ") + piece.text;
    case HunkPiece::Kind::file: {
        QStringList parts{piece.letter, piece.path, piece.side};
        // A null string equals an empty one, so this drops both and the join leaves no stray
        // spaces: "M", "a.cpp" and an empty side read as "M a.cpp".
        parts.removeAll(QString());
        return parts.join(u' ');
    }
    case HunkPiece::Kind::card:
        break;
    }
    return {};
}

}

void HunkReaderRows::read(const HunkLayout& layout)
{
    m_rows.clear();
    const QList<HunkItem>& items = layout.items();
    for (int i = 0; i < items.size(); ++i) {
        const HunkItem& it = items[i];
        if (it.kind == HunkItem::Kind::cardEnd || it.kind == HunkItem::Kind::leaving)
            continue;
        // The item's own row comes before its buttons: a header at item 3 with two buttons gives
        // (3, -1), (3, 0) and (3, 1).
        m_rows.append(Row{i, -1});
        const HunkPiece& piece = layout.pieces()[it.piece];
        if (it.kind == HunkItem::Kind::header) {
            for (int b = 0; b < layout.headerOf(i).buttons().size(); ++b)
                m_rows.append(Row{i, b});
        } else if (it.kind == HunkItem::Kind::piece && !piece.button.isEmpty() && piece.kind == HunkPiece::Kind::file) {
            m_rows.append(Row{i, 0});
        }
    }
}

QString HunkReaderRows::text(const HunkLayout& layout, qsizetype row) const
{
    const Row& told = m_rows[row];
    if (told.button < 0)
        return itemText(layout, told.item);
    // value() yields a default button for an index out of range, where plain indexing would not be
    // allowed.
    if (layout.items()[told.item].kind == HunkItem::Kind::header)
        return layout.headerOf(told.item).buttons().value(told.button).label;
    return layout.pieces()[layout.items()[told.item].piece].button;
}

QRectF HunkReaderRows::rect(const HunkLayout& layout, qsizetype row, double scroll, double width) const
{
    const Row& told = m_rows[row];
    const QRectF rect = layout.rect(told.item, scroll, width);
    if (told.button >= 0 && layout.items()[told.item].kind == HunkItem::Kind::header)
        return layout.headerOf(told.item).buttonRects(rect).value(told.button);
    if (told.button >= 0)
        return hunkFileButtonRect(layout.pieces()[layout.items()[told.item].piece], rect);
    return rect;
}

RowAccess::Role HunkReaderRows::role(const HunkLayout& layout, qsizetype row) const
{
    const Row& told = m_rows[row];
    if (told.button >= 0)
        return RowAccess::Role::button;
    const HunkItem& it = layout.items()[told.item];
    switch (it.kind) {
    case HunkItem::Kind::header:
        return RowAccess::Role::heading;
    case HunkItem::Kind::line:
        return RowAccess::Role::item;
    case HunkItem::Kind::note:
    case HunkItem::Kind::leaving:
    case HunkItem::Kind::cardEnd:
        return RowAccess::Role::text;
    case HunkItem::Kind::piece:
        break;
    }
    // Change headers count as headings like hunk headers, so a reader can jump between files as
    // well as hunks.
    return layout.pieces()[it.piece].kind == HunkPiece::Kind::file ? RowAccess::Role::heading : RowAccess::Role::text;
}

std::optional<qsizetype> HunkReaderRows::rowOf(const HunkLayout& layout, const HunkTarget& target) const
{
    // A move picks the header button that carries it, and a target with neither move nor note
    // means a file line's button 0. For a note, or a move no button has, -1 stays and the item's
    // own row is found.
    int button = -1;
    if (target.move) {
        const QList<HunkHeader::Button> buttons = layout.headerOf(target.item).buttons();
        for (int b = 0; b < buttons.size(); ++b) {
            if (buttons[b].move == *target.move)
                button = b;
        }
    } else if (!target.note) {
        button = 0;
    }
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].item == target.item && m_rows[row].button == button)
            return row;
    }
    return std::nullopt;
}

QStringList HunkReaderRows::actions(const HunkLayout& layout, qsizetype row, double width) const
{
    const Row& told = m_rows[row];
    const ChangesFindingNote* note = told.button < 0 ? layout.noteOf(told.item) : nullptr;
    if (!note)
        return {};
    QStringList names;
    // The hits are worked out for a width, so it should be the one the note is drawn at.
    for (const ChangesFindingNote::Hit& hit : note->hits(width))
        names.append(note->nameOf(hit));
    return names;
}

std::optional<HunkTarget> HunkReaderRows::action(
    const HunkLayout& layout, qsizetype row, const QString& action, double width) const
{
    const Row& told = m_rows[row];
    const ChangesFindingNote* note = told.button < 0 ? layout.noteOf(told.item) : nullptr;
    if (!note)
        return std::nullopt;
    // When two buttons share a name, the first hit wins.
    for (const ChangesFindingNote::Hit& hit : note->hits(width)) {
        if (note->nameOf(hit) == action)
            return HunkTarget{told.item, std::nullopt, hit};
    }
    return std::nullopt;
}
