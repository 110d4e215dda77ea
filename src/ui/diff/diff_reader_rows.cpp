/*
 * Flattens a diff's layout into rows for a screen reader and answers for each row its text, place,
 * role, checked state and actions. update() stores only indices and kinds; the answers read the
 * live view each time, so wording and positions are those of the moment of asking. They look the
 * row up through at() first and come back empty or neutral when it finds nothing.
 */
#include "ui/diff/diff_reader_rows.h"

#include "ui/diff/comment_row.h"
#include "ui/diff/diff_file_header.h"
#include "ui/diff/diff_row_text.h"
#include "ui/diff/diff_view.h"

#include <QAccessible>

const QString DiffReaderRows::commentAction = QStringLiteral("Comment");
const QString DiffReaderRows::rangeAction = QStringLiteral("Comment on the lines up to here");

namespace {

// Rows come in reading order: the item, then a header's viewed box, or a line's thread comments
// followed by its pending ones. A line with one group of two comments and one pending comment
// gives four rows: the line, group 0 comment 0, group 0 comment 1, pending 0. All four carry the
// same item index.
QList<DiffReaderRow> readerRows(const DiffView& view)
{
    const DiffViewModel& model = view.model();
    const QList<DiffLayoutItem>& items = view.layout().items();
    QList<DiffReaderRow> rows;
    rows.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const DiffLayoutItem& item = items[i];
        const DiffReaderRow itemRow{.item = i, .kind = item.kind, .block = item.block, .row = item.row};
        rows.append(itemRow);
        if (item.kind == DiffLayoutItem::Kind::header && item.block >= 0 && view.header(item.block).viewedBox) {
            DiffReaderRow box = itemRow;
            box.viewedBox = true;
            rows.append(box);
        }
        // Comments are told only while the layout gives the line's notes some height. The index
        // checks also guard the direct lookup in rowAnchors below.
        if (item.kind != DiffLayoutItem::Kind::line || item.note <= 0 || item.block < 0 || item.row < 0)
            continue;
        const QString& anchor = model.rowAnchors[item.block][item.row];
        const auto groups = model.groups.constFind(anchor);
        if (groups != model.groups.cend()) {
            for (int g = 0; g < groups->size(); ++g) {
                for (int c = 0; c < (*groups)[g].comments.size(); ++c) {
                    DiffReaderRow comment = itemRow;
                    comment.group = g;
                    comment.comment = c;
                    rows.append(comment);
                }
            }
        }
        const auto pending = model.pending.constFind(anchor);
        if (pending != model.pending.cend()) {
            for (int p = 0; p < pending->size(); ++p) {
                DiffReaderRow comment = itemRow;
                comment.pending = p;
                rows.append(comment);
            }
        }
    }
    return rows;
}

// The row must have come through at(), since its item is indexed directly. The lookups after that
// use value(), so a comment that has gone from the model reads as an empty one instead of running
// out of range.
QString commentText(const DiffView& view, const DiffReaderRow& row)
{
    const DiffViewModel& model = view.model();
    const DiffNoteSettings& notes = view.inputs().notes;
    const DiffLayoutItem& item = view.layout().items()[row.item];
    const QString anchor = model.rowAnchors.value(item.block).value(item.row);
    if (row.pending >= 0) {
        const PendingComment comment = model.pending.value(anchor).value(row.pending);
        const QString& badge = notes.words.badge;
        // An empty badge gives "you: body"; a badge "draft" gives "you, draft: body".
        return (badge.isEmpty() ? QStringLiteral("you") : QStringLiteral("you, ") + badge) + QStringLiteral(": ")
            + comment.body;
    }
    const GHReviewComment comment = model.groups.value(anchor).value(row.group).comments.value(row.comment);
    return commentAuthor(comment, notes.me).name + QStringLiteral(": ") + comment.body;
}

}

bool DiffReaderRows::update(const DiffView& view)
{
    // Animation steps move the items; only another set of them is news.
    QList<DiffReaderRow> rows = readerRows(view);
    // Compares indices and kinds, not wording: a comment whose body alone changed leaves the rows
    // equal.
    if (rows == m_rows)
        return false;
    m_rows = std::move(rows);
    return true;
}

const DiffReaderRow* DiffReaderRows::at(qsizetype row, const DiffLayout& layout) const
{
    // The stored rows can be older than the layout, so the item index is checked against the
    // layout of now, not the one they were read from.
    if (row < 0 || row >= m_rows.size() || m_rows[row].item >= layout.items().size())
        return nullptr;
    return &m_rows[row];
}

std::optional<qsizetype> DiffReaderRows::rowOfItem(int item) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        // A viewed box and comments share their item's index; isItem() picks the row of the item
        // itself.
        if (m_rows[row].item == item && m_rows[row].isItem())
            return row;
    }
    return std::nullopt;
}

QString DiffReaderRows::text(const DiffView& view, qsizetype row) const
{
    const DiffReaderRow* told = at(row, view.layout());
    if (!told)
        return {};
    if (told->isComment())
        return commentText(view, *told);
    const DiffLayoutItem& item = view.layout().items()[told->item];
    if (told->viewedBox)
        return QStringLiteral("Viewed ") + view.header(item.block).path;
    // An item without a file has a negative block, for which no header can be asked.
    return diffRowText(item, view.model(), item.block >= 0 ? view.header(item.block) : DiffFileHeader{});
}

// The result is in the coordinates of the view's widget, which is why the viewport's position is
// added on both ways out. All comments under one line share one rect.
QRect DiffReaderRows::rect(const DiffView& view, const DiffFrame& frame, qsizetype row) const
{
    const DiffReaderRow* told = at(row, view.layout());
    if (!told)
        return {};
    const DiffLayoutItem& item = view.layout().items()[told->item];
    QRectF content = item.rect(frame.width);
    if (told->viewedBox)
        content = viewedBoxRect(content, view.header(item.block));
    // With a line at top 100, 20 high, and notes of 60, the band runs from 120 to 180. It serves
    // when no visible area stands there.
    if (told->isComment()) {
        // The comments are found where their line's notes are.
        content = QRectF(content.left(), item.top + item.lineHeight(), content.width(), item.note);
        const QString anchor = view.model().rowAnchors.value(item.block).value(item.row);
        // The area's geometry is already relative to the viewport, so the frame's shift must not
        // be added again.
        if (const DiffNoteArea* area = view.noteArea(anchor); area && area->isVisible())
            return area->geometry().translated(view.viewport()->pos());
    }
    return content.translated(frame.shift() + QPointF(view.viewport()->pos())).toAlignedRect();
}

RowAccess::Role DiffReaderRows::role(const DiffView& view, qsizetype row) const
{
    const DiffReaderRow* told = at(row, view.layout());
    if (!told)
        return RowAccess::Role::text;
    // Tested before the item's kind, because a viewed box carries its header's kind and would
    // otherwise be told as a heading.
    if (told->viewedBox)
        return RowAccess::Role::check;
    if (told->isComment())
        return RowAccess::Role::item;
    switch (view.layout().items()[told->item].kind) {
    case DiffLayoutItem::Kind::header:
        return RowAccess::Role::heading;
    case DiffLayoutItem::Kind::index:
    case DiffLayoutItem::Kind::hunk:
        return RowAccess::Role::text;
    case DiffLayoutItem::Kind::line:
        break;
    }
    return RowAccess::Role::item;
}

std::optional<bool> DiffReaderRows::checked(const DiffView& view, qsizetype row) const
{
    const DiffReaderRow* told = at(row, view.layout());
    // No value means the row has no check state at all, which differs from false, an unticked box.
    if (!told || !told->viewedBox)
        return std::nullopt;
    return view.header(told->block).isViewed();
}

QStringList DiffReaderRows::actions(const DiffView& view, qsizetype row) const
{
    const DiffReaderRow* told = at(row, view.layout());
    if (!told)
        return {};
    if (told->viewedBox)
        return {QAccessibleActionInterface::toggleAction()};
    // Comment rows offer no actions; those of the line belong to the line's own row.
    return told->isItem() ? itemActions(view, told->item) : QStringList();
}

// Takes an item index of the current layout, not a reader's row, and does not check its range.
QStringList DiffReaderRows::itemActions(const DiffView& view, int index)
{
    const DiffLayoutItem& item = view.layout().items()[index];
    switch (item.kind) {
    case DiffLayoutItem::Kind::line:
        if (view.inputs().notes.takesComments && item.block >= 0 && item.row >= 0)
            return {commentAction, rangeAction};
        return {};
    case DiffLayoutItem::Kind::header: {
        const DiffFileHeader h = view.header(item.block);
        if (h.path.isEmpty())
            return {};
        // The header's tips serve as the action names, so the names offered are the ones the
        // header gives at that moment.
        QStringList actions{h.tip()};
        if (h.viewedBox)
            actions.append(h.viewedTip());
        return actions;
    }
    case DiffLayoutItem::Kind::index:
    case DiffLayoutItem::Kind::hunk:
        break;
    }
    return {};
}
