/*
 * Turns presses and drags in a diff pane into a text selection, either across code rows or inside
 * one note, and gives it back for painting and copying. startAt picks which of the two a press
 * belongs to and sets its drag flag, dragTo widens that one, and release ends the drag while the
 * selected text stays. Spots are stored as item indexes of the layout, so a selection has meaning
 * just for a layout whose items are numbered as they were at the press.
 */
#include "ui/changes/hunk_selection.h"

#include "ui/diff/diff_metrics.h"

#include <QStringList>

void HunkSelection::clear()
{
    m_code.clear();
    m_note.clear();
    // No item has index -1, so noteSelection gives null for all of them after this.
    m_noteItem = -1;
}

std::optional<TextSpot> HunkSelection::codeSpotAt(
    const HunkLayout& layout, QPointF point, double scroll, double width) const
{
    const int item = layout.itemAt(point.y() + scroll);
    if (item < 0 || layout.items()[item].kind != HunkItem::Kind::line)
        return std::nullopt;
    const HunkCard& card = layout.cards()[layout.items()[item].piece];
    const std::optional<qsizetype> column =
        codeColumnAt(layout.rect(item, scroll, width), layout.lineOf(item), card.measures, point);
    // Where codeColumnAt finds no column the spot falls on column 0, so a point anywhere on a
    // line's row still gives a spot.
    return TextSpot{item, column.value_or(0)};
}

std::optional<TextSpot> HunkSelection::noteSpotAt(
    const HunkLayout& layout, int item, QPointF point, bool nearest, double scroll, double width) const
{
    // During a drag the item is the one remembered from the press, and the layout may have fewer
    // items by now, hence the upper bound.
    if (item < 0 || item >= layout.items().size() || layout.items()[item].leaving)
        return std::nullopt;
    const ChangesFindingNote* note = layout.noteOf(item);
    return note ? note->textSpotAt(layout.rect(item, scroll, width), point, nearest) : std::nullopt;
}

bool HunkSelection::startAt(const HunkLayout& layout, QPointF point, double scroll, double width)
{
    const int under = layout.itemAt(point.y() + scroll);
    if (const std::optional<TextSpot> spot = codeSpotAt(layout, point, scroll, width)) {
        m_code.start(*spot);
        m_selectingCode = true;
        return true;
    }
    if (const std::optional<TextSpot> spot = noteSpotAt(layout, under, point, false, scroll, width)) {
        m_noteItem = under;
        m_note.start(*spot);
        m_selectingNote = true;
        return true;
    }
    return false;
}

bool HunkSelection::dragTo(const HunkLayout& layout, QPointF point, double scroll, double width)
{
    if (m_selectingCode) {
        if (const std::optional<TextSpot> spot = codeSpotAt(layout, point, scroll, width))
            m_code.extend(*spot);
        // True even where the point has no spot: the drag is still under way and the selection
        // keeps its last end.
        return true;
    }
    if (m_selectingNote) {
        // Asks the note the press began in, not the item under the pointer, and for the nearest
        // spot, so a drag that leaves the note goes on selecting in it.
        if (const std::optional<TextSpot> spot = noteSpotAt(layout, m_noteItem, point, true, scroll, width))
            m_note.extend(*spot);
        return true;
    }
    return false;
}

void HunkSelection::release()
{
    m_selectingCode = false;
    m_selectingNote = false;
}

bool HunkSelection::isText(const HunkLayout& layout, QPointF point, double scroll, double width) const
{
    const int under = layout.itemAt(point.y() + scroll);
    return codeSpotAt(layout, point, scroll, width) || noteSpotAt(layout, under, point, false, scroll, width);
}

std::optional<std::pair<qsizetype, qsizetype>> HunkSelection::columnsOf(int item, qsizetype length) const
{
    return m_code.isEmpty() ? std::nullopt : m_code.columnsOf(item, length);
}

const PaintedSelection* HunkSelection::noteSelection(int item) const { return item == m_noteItem ? &m_note : nullptr; }

QString HunkSelection::text(const HunkLayout& layout) const
{
    const QList<HunkItem>& items = layout.items();
    // A note's selection wins over the code's when it isn't empty.
    if (!m_note.isEmpty()) {
        const ChangesFindingNote* note =
            m_noteItem >= 0 && m_noteItem < items.size() ? layout.noteOf(m_noteItem) : nullptr;
        return note ? note->selectedText(m_note) : QString();
    }
    // A note between two selected lines is no line of the code: it is marked
    // and dropped, so the copy has no blank line where it sat. A selection
    // starts and ends on code lines, so a mark is never cut.
    const QString noteMark(1, QChar(0xFFFF));
    bool notes = false;
    const QString text = m_code.text([&](int item) {
        if (item >= 0 && item < items.size()
            && (items[item].kind == HunkItem::Kind::note || items[item].kind == HunkItem::Kind::leaving)) {
            notes = true;
            return noteMark;
        }
        // Items that are neither lines nor notes give an empty string.
        if (item < 0 || item >= items.size() || items[item].kind != HunkItem::Kind::line)
            return QString();
        return shownCode(layout.lineOf(item).text);
    });
    if (!notes)
        return text;
    // With the lines "a", mark, "b" the copy is "a" and "b" on adjacent lines; an empty line of
    // code isn't equal to the mark and stays.
    QStringList lines = text.split(u'\n');
    lines.removeAll(noteMark);
    return lines.join(u'\n');
}
