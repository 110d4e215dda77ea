/*
 * Finds the rows of a view that paints them itself and turns changes in them into announcements
 * for a screen reader. A view that inherits the rows is found by a cast, one that owns a separate
 * part through a table keyed by the view. The virtual defaults mostly answer "none", and a row's
 * state is put together from those answers. The announcing methods ask for the same answers again,
 * so a view must have its new state in place before it calls them.
 */
#include "ui/kit/accessible_rows.h"

#include "ui/kit/kit_accessibility.h"
#include "ui/kit/painted_rows_accessible.h"

#include <QHash>
#include <QWidget>

#include <algorithm>

namespace {

// Borrowed pointers on both sides: the constructor taking a view adds the entry and the destructor
// removes it.
QHash<const QObject*, AccessibleRows*>& partsByView()
{
    static QHash<const QObject*, AccessibleRows*> parts;
    return parts;
}

} // namespace

AccessibleRows::AccessibleRows() { installKitAccessibility(); }

AccessibleRows::AccessibleRows(QWidget* view)
    : m_view(view)
{
    installKitAccessibility();
    partsByView().insert(view, this);
}

AccessibleRows::~AccessibleRows()
{
    // A view that inherits the rows never entered the table, so it has nothing to remove.
    if (m_view)
        partsByView().remove(m_view);
}

AccessibleRows* AccessibleRows::of(QObject* object)
{
    // A cross-cast from QObject to a sibling base, which works because both types are polymorphic.
    if (auto* rows = dynamic_cast<AccessibleRows*>(object))
        return rows;
    return partsByView().value(object);
}

QWidget* AccessibleRows::rowsView() const
{
    return m_view ? m_view : dynamic_cast<QWidget*>(const_cast<AccessibleRows*>(this));
}

QString AccessibleRows::accessibleRowDescription(qsizetype) const { return {}; }

std::optional<QString> AccessibleRows::accessibleRowKey(qsizetype) const { return std::nullopt; }

std::optional<qsizetype> AccessibleRows::accessibleRowAt(QPoint point) const
{
    // Of the rows under the point the smallest area wins, whatever the order. A point in a 200 by
    // 20 row (4000) and in a 40 by 16 button on it (640) finds the button; equal areas keep the
    // lower index.
    std::optional<qsizetype> found;
    qint64 foundArea = 0;
    for (qsizetype row = 0, rows = accessibleRowCount(); row < rows; ++row) {
        const QRect frame = accessibleRowRect(row);
        const qint64 area = qint64(frame.width()) * frame.height();
        if (frame.contains(point) && (!found || area < foundArea)) {
            found = row;
            foundArea = area;
        }
    }
    return found;
}

RowAccess::Role AccessibleRows::accessibleRowRole(qsizetype) const { return RowAccess::Role::item; }

std::optional<bool> AccessibleRows::accessibleRowSelected(qsizetype) const { return std::nullopt; }

std::optional<bool> AccessibleRows::accessibleRowChecked(qsizetype) const { return std::nullopt; }

std::optional<qsizetype> AccessibleRows::accessibleFocusRow() const { return std::nullopt; }

QStringList AccessibleRows::accessibleRowActions(qsizetype) const { return {}; }

void AccessibleRows::accessibleRowAction(qsizetype, const QString&) { }

QAccessible::State AccessibleRows::accessibleRowState(qsizetype row) const
{
    const QWidget* view = rowsView();
    QAccessible::State state;
    // Rows scrolled out of view, or clipped away by the page around the view.
    const QRect frame = accessibleRowRect(row);
    state.invisible = !view || !view->isVisible() || frame.isEmpty() || !view->visibleRegion().intersects(frame);
    // No answer leaves the row unselectable, while an answer of false makes it selectable but not
    // selected. The box below works the same way.
    if (const std::optional<bool> selected = accessibleRowSelected(row)) {
        state.selectable = true;
        state.selected = *selected;
    }
    if (const std::optional<bool> checked = accessibleRowChecked(row)) {
        state.checkable = true;
        state.checked = *checked;
    }
    // Once the view names a focus row, each of its rows is focusable, but just the named one is
    // focused, and only while the view has the keyboard.
    if (const std::optional<qsizetype> focus = accessibleFocusRow()) {
        state.focusable = true;
        state.focused = *focus == row && view && view->hasFocus();
    }
    return state;
}

std::optional<std::pair<QWidget*, QWidget*>> AccessibleRows::accessibleEnds() const { return std::nullopt; }

void AccessibleRows::rowsChanged()
{
    if (QWidget* view = rowsView())
        PaintedRowsAccessible::announceReload(view);
}

void AccessibleRows::rowSelectionChanged(qsizetype from, qsizetype to)
{
    QWidget* view = rowsView();
    if (!view)
        return;
    // The range is clamped to the rows there are: with 10 rows, [-1, 20) visits 0 to 9.
    for (qsizetype row = std::max<qsizetype>(0, from), rows = std::min(to, accessibleRowCount()); row < rows; ++row) {
        if (const std::optional<bool> selected = accessibleRowSelected(row))
            PaintedRowsAccessible::announceRow(
                view, *selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove, row);
    }
    focusRowChanged();
}

void AccessibleRows::rowCheckedChanged(qsizetype row)
{
    if (QWidget* view = rowsView())
        PaintedRowsAccessible::announceChecked(view, row);
}

void AccessibleRows::focusRowChanged()
{
    QWidget* view = rowsView();
    const std::optional<qsizetype> row = accessibleFocusRow();
    // Silent while the keyboard is elsewhere, so a selection changed from outside does not pull
    // the reader's focus here.
    if (view && row && view->hasFocus())
        PaintedRowsAccessible::announceRow(view, QAccessible::Focus, *row);
}
