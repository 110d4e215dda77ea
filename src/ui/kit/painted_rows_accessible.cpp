#include "ui/kit/painted_rows_accessible.h"

#include "ui/kit/accessible_rows.h"
#include "ui/kit/painted_line_accessible.h"

#include <QWidget>

namespace {

// Rows that are tabs make a strip of page tabs, as a tab bar is read.
QAccessible::Role listRole(const AccessibleRows* rows)
{
    return rows->accessibleRowCount() > 0 && rows->accessibleRowRole(0) == RowAccess::Role::tab
        ? QAccessible::PageTabList
        : QAccessible::List;
}

}

PaintedRowsAccessible::PaintedRowsAccessible(QWidget* view, AccessibleRows* rows)
    : QAccessibleWidget(view, listRole(rows))
    , m_rows(rows)
{
}

PaintedRowsAccessible::~PaintedRowsAccessible() { forgetRows(); }

int PaintedRowsAccessible::childCount() const
{
    return int(m_rows->accessibleRowCount()) + QAccessibleWidget::childCount();
}

QAccessibleInterface* PaintedRowsAccessible::child(int index) const
{
    if (index < 0)
        return nullptr;
    const qsizetype rows = m_rows->accessibleRowCount();
    if (index < rows)
        return rowInterface(index);
    return QAccessibleWidget::child(int(index - rows));
}

QAccessibleInterface* PaintedRowsAccessible::rowInterface(qsizetype row) const
{
    if (const auto found = m_made.constFind(row); found != m_made.cend())
        return QAccessible::accessibleInterface(*found);
    auto* made = new PaintedLineAccessible(widget(), m_rows, row);
    m_made.insert(row, QAccessible::registerAccessibleInterface(made));
    return made;
}

int PaintedRowsAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (const auto* line = dynamic_cast<const PaintedLineAccessible*>(child)) {
        const auto found = m_made.constFind(line->row());
        if (found == m_made.cend() || QAccessible::accessibleInterface(*found) != child)
            return -1;
        return int(line->row());
    }
    const int widgetIndex = QAccessibleWidget::indexOfChild(child);
    return widgetIndex < 0 ? -1 : int(m_rows->accessibleRowCount()) + widgetIndex;
}

QAccessibleInterface* PaintedRowsAccessible::childAt(int x, int y) const
{
    // Rows first: a scroll area's viewport, a child widget, lies under all of
    // them. Of rows that overlap, the smallest: a button painted in a row.
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    qsizetype found = -1;
    qint64 foundArea = 0;
    for (qsizetype row = 0, rows = m_rows->accessibleRowCount(); row < rows; ++row) {
        const QRect frame = m_rows->accessibleRowRect(row);
        const qint64 area = qint64(frame.width()) * frame.height();
        if (frame.contains(local) && (found < 0 || area < foundArea)) {
            found = row;
            foundArea = area;
        }
    }
    if (found >= 0)
        return rowInterface(found);
    for (int index = 0, count = QAccessibleWidget::childCount(); index < count; ++index) {
        QAccessibleInterface* shown = QAccessibleWidget::child(index);
        if (shown && !shown->state().invisible && shown->rect().contains(x, y))
            return shown;
    }
    return nullptr;
}

void PaintedRowsAccessible::forgetRows()
{
    for (const QAccessible::Id id : std::as_const(m_made))
        QAccessible::deleteAccessibleInterface(id);
    m_made.clear();
}

void PaintedRowsAccessible::announceReload(QWidget* view)
{
    if (auto* own = dynamic_cast<PaintedRowsAccessible*>(QAccessible::queryAccessibleInterface(view)))
        own->forgetRows();
    QAccessibleEvent event(view, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

QAccessibleInterface* PaintedRowsAccessible::focusChild() const
{
    const std::optional<qsizetype> row = m_rows->accessibleFocusRow();
    if (widget()->hasFocus() && row && *row >= 0 && *row < m_rows->accessibleRowCount())
        return rowInterface(*row);
    return QAccessibleWidget::focusChild();
}

void PaintedRowsAccessible::announceRow(QWidget* view, QAccessible::Event type, qsizetype row)
{
    auto* rows = dynamic_cast<AccessibleRows*>(view);
    if (!rows || row < 0 || row >= rows->accessibleRowCount())
        return;
    QAccessibleEvent event(view, type);
    event.setChild(int(row));
    QAccessible::updateAccessibility(&event);
}

void PaintedRowsAccessible::announceChecked(QWidget* view, qsizetype row)
{
    auto* rows = dynamic_cast<AccessibleRows*>(view);
    if (!rows || row < 0 || row >= rows->accessibleRowCount())
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(view, changed);
    event.setChild(int(row));
    QAccessible::updateAccessibility(&event);
}
