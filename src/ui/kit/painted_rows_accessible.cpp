/*
 * Builds the accessibility tree of a view that paints its rows itself. Child indexes run through
 * an optional leading widget, the rows, then the widgets after them; childCount, child and
 * indexOfChild share indexOfRow so that they agree on this order. Row interfaces are made on
 * demand and registered with Qt, and m_made holds their ids by row number until forgetRows deletes
 * them. Announcements for a single row go out on the view with the row's child index.
 */
#include "ui/kit/painted_rows_accessible.h"

#include "ui/kit/accessible_rows.h"
#include "ui/kit/painted_row_accessible.h"

#include <QWidget>

namespace {

// Rows that are tabs make a strip of page tabs, as a tab bar is read.
QAccessible::Role listRole(const AccessibleRows* rows)
{
    // Row 0 speaks for the whole list, and the role is fixed at construction: a view that is empty
    // then stays a List even if tabs are added later.
    return rows->accessibleRowCount() > 0 && rows->accessibleRowRole(0) == RowAccess::Role::tab
        ? QAccessible::PageTabList
        : QAccessible::List;
}

QAccessibleInterface* interfaceOf(QWidget* widget)
{
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

}

PaintedRowsAccessible::PaintedRowsAccessible(QWidget* view, AccessibleRows* rows)
    : QAccessibleWidget(view, listRole(rows))
    , m_rows(rows)
{
}

PaintedRowsAccessible::~PaintedRowsAccessible() { forgetRows(); }

PaintedRowsAccessible* PaintedRowsAccessible::of(QWidget* view)
{
    // Qt makes an interface here if the view has none yet. The cast gives null when it is of
    // another class, which callers must test for.
    return dynamic_cast<PaintedRowsAccessible*>(QAccessible::queryAccessibleInterface(view));
}

int PaintedRowsAccessible::indexOfRow(qsizetype row) const
{
    const auto ends = m_rows->accessibleEnds();
    // With a leading widget, row 0 is child 1 and row 3 is child 4; without one the numbers are
    // equal. Passing the row count gives the first index after the rows.
    return int(row) + (ends && ends->first ? 1 : 0);
}

int PaintedRowsAccessible::widgetsAfter() const
{
    if (const auto ends = m_rows->accessibleEnds())
        return ends->second ? 1 : 0;
    return QAccessibleWidget::childCount();
}

QAccessibleInterface* PaintedRowsAccessible::widgetAfter(int index) const
{
    if (const auto ends = m_rows->accessibleEnds())
        return index == 0 ? interfaceOf(ends->second) : nullptr;
    return QAccessibleWidget::child(index);
}

int PaintedRowsAccessible::childCount() const { return indexOfRow(m_rows->accessibleRowCount()) + widgetsAfter(); }

QAccessibleInterface* PaintedRowsAccessible::child(int index) const
{
    if (index < 0)
        return nullptr;
    const auto ends = m_rows->accessibleEnds();
    if (ends && ends->first && index == 0)
        return interfaceOf(ends->first);
    // With a leading widget and 5 rows, index 5 gives row 4, while index 6 gives 5, which is past
    // the rows and becomes index 0 of the widgets after them.
    const qsizetype row = index - indexOfRow(0);
    const qsizetype rows = m_rows->accessibleRowCount();
    if (row < rows)
        return rowInterface(row);
    return widgetAfter(int(row - rows));
}

QAccessibleInterface* PaintedRowsAccessible::rowInterface(qsizetype row) const
{
    if (row < 0 || row >= m_rows->accessibleRowCount())
        return nullptr;
    if (const auto found = m_made.constFind(row); found != m_made.cend())
        return QAccessible::accessibleInterface(*found);
    auto* made = new PaintedRowAccessible(widget(), m_rows, row);
    // Qt owns the interface once it is registered. Only the id is kept, so a later lookup yields
    // null, not a dangling pointer, if Qt has dropped it.
    m_made.insert(row, QAccessible::registerAccessibleInterface(made));
    return made;
}

int PaintedRowsAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (const auto* line = dynamic_cast<const PaintedRowAccessible*>(child)) {
        // A row of another view, or one dropped at a change, is not a child.
        const auto found = m_made.constFind(line->row());
        // The row number alone could match a row of another view, so the registered interface must
        // be this very object.
        if (found == m_made.cend() || QAccessible::accessibleInterface(*found) != child)
            return -1;
        return indexOfRow(line->row());
    }
    const int afterRows = indexOfRow(m_rows->accessibleRowCount());
    if (const auto ends = m_rows->accessibleEnds()) {
        if (ends->first && child->object() == ends->first)
            return 0;
        if (ends->second && child->object() == ends->second)
            return afterRows;
        // Other child widgets are left out of childCount when the view names its ends, so they
        // have no index here either.
        return -1;
    }
    const int widgetIndex = QAccessibleWidget::indexOfChild(child);
    return widgetIndex < 0 ? -1 : afterRows + widgetIndex;
}

QAccessibleInterface* PaintedRowsAccessible::childAt(int x, int y) const
{
    const auto ends = m_rows->accessibleEnds();
    // A header or footer lies beside the rows; a scroll area's viewport, a
    // child widget, lies under all of them.
    if (ends) {
        for (QWidget* end : {ends->first, ends->second}) {
            QAccessibleInterface* shown = interfaceOf(end);
            if (shown && shown->rect().contains(x, y))
                return shown;
        }
    }
    // The point arrives in screen coordinates, while the rows are looked up in the view's own.
    if (const std::optional<qsizetype> row = m_rows->accessibleRowAt(widget()->mapFromGlobal(QPoint(x, y))))
        return rowInterface(*row);
    if (ends)
        return nullptr;
    for (int index = 0, count = QAccessibleWidget::childCount(); index < count; ++index) {
        QAccessibleInterface* shown = QAccessibleWidget::child(index);
        if (shown && !shown->state().invisible && shown->rect().contains(x, y))
            return shown;
    }
    return nullptr;
}

QAccessibleInterface* PaintedRowsAccessible::focusChild() const
{
    const std::optional<qsizetype> row = m_rows->accessibleFocusRow();
    // A row counts as focused only while the view itself has the keyboard; when an editor inside
    // it does, the base class looks for that child.
    if (QAccessibleInterface* focused = widget()->hasFocus() && row ? rowInterface(*row) : nullptr)
        return focused;
    return m_rows->accessibleEnds() ? nullptr : QAccessibleWidget::focusChild();
}

void PaintedRowsAccessible::forgetRows()
{
    for (const QAccessible::Id id : std::as_const(m_made))
        QAccessible::deleteAccessibleInterface(id);
    // An id left behind would make rowInterface return null for its row instead of making a new
    // interface.
    m_made.clear();
}

void PaintedRowsAccessible::announceReload(QWidget* view)
{
    // Rows are forgotten before the event goes out, since a reader may ask for children while it
    // handles the event.
    if (PaintedRowsAccessible* own = of(view))
        own->forgetRows();
    QAccessibleEvent event(view, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

void PaintedRowsAccessible::announceRow(QWidget* view, QAccessible::Event type, qsizetype row)
{
    PaintedRowsAccessible* own = of(view);
    if (!own || row < 0 || row >= own->m_rows->accessibleRowCount())
        return;
    QAccessibleEvent event(view, type);
    event.setChild(own->indexOfRow(row));
    QAccessible::updateAccessibility(&event);
}

void PaintedRowsAccessible::announceChecked(QWidget* view, qsizetype row)
{
    PaintedRowsAccessible* own = of(view);
    if (!own || row < 0 || row >= own->m_rows->accessibleRowCount())
        return;
    // The flag names the state that changed, for ticking and unticking alike; it does not carry
    // the new value.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(view, changed);
    event.setChild(own->indexOfRow(row));
    QAccessible::updateAccessibility(&event);
}
