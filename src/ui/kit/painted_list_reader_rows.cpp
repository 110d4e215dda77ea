/*
 * Answers a screen reader's questions about a painted list from the list's layout and selection
 * and from its ListRows, asked afresh each time. Texts, roles and checks are read as of the list's
 * own time. News goes the other way through reloaded() and selectionMoved(), which share
 * m_toldSelected so that a reload does not repeat a selection already told.
 */
#include "ui/kit/painted_list_reader_rows.h"

#include "ui/kit/list_rows.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/painted_rows_accessible.h"

PaintedListReaderRows::PaintedListReaderRows(PaintedList* list)
    : AccessibleRows(list)
    , m_list(list)
{
}

qsizetype PaintedListReaderRows::accessibleRowCount() const
{
    // Rows that shrank from 10 to 6 ahead of a reload count as 6; rows that grew from 6 to 10
    // still count as 6, as the new ones have no layout. The methods that take a row use rows()
    // unchecked, so they need a row below this count.
    return m_list->rows() ? std::min(m_list->count(), m_list->rows()->count()) : 0;
}

QString PaintedListReaderRows::accessibleRowText(qsizetype row) const
{
    return m_list->rows()->access(row, m_list->now()).text;
}

QString PaintedListReaderRows::accessibleRowDescription(qsizetype row) const
{
    // The row's tip, where it says more than the row's text.
    const QString tip = m_list->rows()->tip(row, 0, m_list->rowRect(row)).text;
    // An empty tip is contained in any text, so it gives no description either.
    return accessibleRowText(row).contains(tip) ? QString() : tip;
}

std::optional<QString> PaintedListReaderRows::accessibleRowKey(qsizetype row) const { return m_list->rows()->key(row); }

QRect PaintedListReaderRows::accessibleRowRect(qsizetype row) const
{
    // rowRect() is in viewport coordinates, so the frame is shifted by the viewport's place in the
    // list. toAlignedRect() rounds outwards: a row from 10.4 to 30.6 becomes 10 to 31 and loses no
    // edge.
    return m_list->rowRect(row).toAlignedRect().translated(m_list->viewport()->pos());
}

std::optional<qsizetype> PaintedListReaderRows::accessibleRowAt(QPoint point) const
{
    return m_list->rowAt(QPointF(point - m_list->viewport()->pos()));
}

RowAccess::Role PaintedListReaderRows::accessibleRowRole(qsizetype row) const
{
    return m_list->rows()->access(row, m_list->now()).role;
}

std::optional<qsizetype> PaintedListReaderRows::accessibleFocusRow() const { return m_list->selectedRow(); }

QStringList PaintedListReaderRows::accessibleRowActions(qsizetype row) const
{
    const ListRows* rows = m_list->rows();
    QStringList names;
    if (rows->selectable(row) || rows->clickable(row, 0))
        names.append(QAccessibleActionInterface::pressAction());
    if (m_list->keyStop(row) && m_list->focusPolicy() != Qt::NoFocus)
        names.append(QAccessibleActionInterface::setFocusAction());
    for (const RowAccess::Part& part : rows->access(row, m_list->now()).parts)
        names.append(part.name);
    return names;
}

void PaintedListReaderRows::accessibleRowAction(qsizetype row, const QString& action)
{
    ListRows* rows = m_list->rows();
    if (action == QAccessibleActionInterface::pressAction()) {
        rows->activate(row, 0);
    } else if (action == QAccessibleActionInterface::setFocusAction()) {
        // The list is asked to take the focus first: a row counts as focused only while it is
        // selected and the list has the focus.
        m_list->setFocus(Qt::OtherFocusReason);
        m_list->select(row);
    } else {
        // Any other name is looked up among the row's parts: the first part with it is activated,
        // and a name no part has does nothing.
        for (const RowAccess::Part& part : rows->access(row, m_list->now()).parts) {
            if (part.name == action) {
                rows->activate(row, part.part);
                return;
            }
        }
    }
}

QAccessible::State PaintedListReaderRows::accessibleRowState(qsizetype row) const
{
    QAccessible::State state;
    const RowAccess access = m_list->rows()->access(row, m_list->now());
    if (access.checked) {
        state.checkable = true;
        state.checked = *access.checked;
    }
    // Either the row's own data or the list's selection below can mark the row selected, but only
    // the latter can make it focused.
    state.selected = access.chosen;
    const auto [first, end] = m_list->visibleRange();
    // The range ends one past the last row in view: with 3 and 8, rows 3 to 7 are visible.
    if (!m_list->isVisible() || row < first || row >= end)
        state.invisible = true;
    if (m_list->rows()->selectable(row))
        state.selectable = true;
    if (m_list->keyStop(row))
        state.focusable = m_list->focusPolicy() != Qt::NoFocus;
    if (m_list->selectedRow() == row) {
        state.selected = true;
        state.focused = m_list->hasFocus();
    }
    return state;
}

std::optional<std::pair<QWidget*, QWidget*>> PaintedListReaderRows::accessibleEnds() const
{
    // A hidden end stays in the pair as null, so the footer is second even without a header.
    const auto shown = [](QWidget* end) { return end && !end->isHidden() ? end : nullptr; };
    return std::pair(shown(m_list->header()), shown(m_list->footer()));
}

void PaintedListReaderRows::reloaded()
{
    // The rows are announced first, so that a selection told after them refers to the new ones.
    rowsChanged();
    if (m_list->selectedRow() && m_toldSelected != m_list->selectedKey())
        tellSelected();
}

void PaintedListReaderRows::selectionMoved(std::optional<qsizetype> before, const QString& beforeKey)
{
    const std::optional<qsizetype> selected = m_list->selectedRow();
    if (before == selected)
        return;
    // An index found before the rows changed may stand for another row, or none.
    if (before && m_list->hasRow(*before, beforeKey))
        PaintedRowsAccessible::announceRow(m_list, QAccessible::SelectionRemove, *before);
    if (!selected)
        m_toldSelected.reset();
    else if (m_list->hasRow(*selected, m_list->selectedKey()))
        tellSelected();
}

void PaintedListReaderRows::tellSelected()
{
    m_toldSelected = m_list->selectedKey();
    PaintedRowsAccessible::announceRow(m_list, QAccessible::Selection, *m_list->selectedRow());
    focusRowChanged();
}
