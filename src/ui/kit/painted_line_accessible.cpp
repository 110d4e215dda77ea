/*
 * Answers a screen reader's questions about one row by its index, asking the view's AccessibleRows
 * afresh and caching no answer. An interface can outlive its view or its row, so answers that need
 * the row check isValid() first and otherwise fall back to an empty or neutral value.
 */
#include "ui/kit/painted_line_accessible.h"

#include "ui/kit/accessible_rows.h"
#include "ui/kit/painted_row_accessible.h"

#include <QWidget>
#include <QWindow>

PaintedLineAccessible::PaintedLineAccessible(QWidget* view, AccessibleRows* rows, qsizetype row)
    : m_view(view)
    , m_rows(rows)
    , m_row(row)
{
}

// The order matters: m_view turns null when the view is destroyed, and only then is m_rows left
// unread. The rows must therefore live as long as the view.
bool PaintedLineAccessible::isValid() const { return m_view && m_row >= 0 && m_row < m_rows->accessibleRowCount(); }

QWindow* PaintedLineAccessible::window() const { return m_view ? m_view->window()->windowHandle() : nullptr; }

QAccessibleInterface* PaintedLineAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QString PaintedLineAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name && isValid() ? m_rows->accessibleRowText(m_row) : QString();
}

QRect PaintedLineAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect frame = m_rows->accessibleRowRect(m_row);
    return QRect(m_view->mapToGlobal(frame.topLeft()), frame.size());
}

QAccessible::Role PaintedLineAccessible::role() const
{
    if (!isValid())
        return QAccessible::ListItem;
    return accessibleRole(m_rows->accessibleRowRole(m_row));
}

QAccessible::State PaintedLineAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    // Rows scrolled out of view, or clipped away by the page around the view.
    const QRect frame = m_rows->accessibleRowRect(m_row);
    state.invisible = !m_view->isVisible() || frame.isEmpty() || !m_view->visibleRegion().intersects(frame);
    // No value means the row cannot be selected at all; false means it can be but is not.
    if (const std::optional<bool> selected = m_rows->accessibleRowSelected(m_row)) {
        state.selectable = true;
        state.selected = *selected;
    }
    if (const std::optional<bool> checked = m_rows->accessibleRowChecked(m_row)) {
        state.checkable = true;
        state.checked = *checked;
    }
    if (const std::optional<qsizetype> focus = m_rows->accessibleFocusRow()) {
        state.focusable = true;
        state.focused = *focus == m_row && m_view->hasFocus();
    }
    return state;
}

void* PaintedLineAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast moves the pointer to the action base, which a void pointer to the whole object
    // would miss.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList PaintedLineAccessible::actionNames() const
{
    return isValid() ? m_rows->accessibleRowActions(m_row) : QStringList();
}

void PaintedLineAccessible::doAction(const QString& actionName)
{
    // The actions are read again because the row may have changed since the reader listed them.
    if (isValid() && m_rows->accessibleRowActions(m_row).contains(actionName))
        m_rows->accessibleRowAction(m_row, actionName);
}
