/*
 * Answers for one painted row by passing a screen reader's questions to the view's AccessibleRows
 * by index. Answers that read the row first go through isValid(), which compares the index and the
 * key taken at construction with the rows as they are now.
 */
#include "ui/kit/painted_row_accessible.h"

#include "ui/kit/accessible_rows.h"

#include <QWidget>
#include <QWindow>

PaintedRowAccessible::PaintedRowAccessible(QWidget* view, AccessibleRows* rows, qsizetype row)
    : m_view(view)
    , m_rows(rows)
    , m_row(row)
    , m_key(row >= 0 && row < rows->accessibleRowCount() ? rows->accessibleRowKey(row) : std::nullopt)
{
}

// The view is tested first: m_view turns null when the view is destroyed, and m_rows is then not
// read. If key b sat at row 1 and a row is put in above it, this interface turns invalid although
// b lives on at row 2. Without a key, the index alone decides.
bool PaintedRowAccessible::isValid() const
{
    // Until the view tells of the change, its rows may have changed under
    // it: another row's key in this place, or none at all.
    return m_view && m_row >= 0 && m_row < m_rows->accessibleRowCount()
        && (!m_key || m_rows->accessibleRowKey(m_row) == m_key);
}

QWindow* PaintedRowAccessible::window() const { return m_view ? m_view->window()->windowHandle() : nullptr; }

QAccessibleInterface* PaintedRowAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QString PaintedRowAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name:
        return m_rows->accessibleRowText(m_row);
    case QAccessible::Description:
        return m_rows->accessibleRowDescription(m_row);
    default:
        return {};
    }
}

QRect PaintedRowAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect frame = m_rows->accessibleRowRect(m_row);
    return QRect(m_view->mapToGlobal(frame.topLeft()), frame.size());
}

QAccessible::Role accessibleRole(RowAccess::Role role)
{
    switch (role) {
    case RowAccess::Role::heading:
        return QAccessible::Heading;
    case RowAccess::Role::text:
        return QAccessible::StaticText;
    case RowAccess::Role::tab:
        return QAccessible::PageTab;
    case RowAccess::Role::button:
        return QAccessible::Button;
    case RowAccess::Role::check:
        return QAccessible::CheckBox;
    case RowAccess::Role::item:
        break;
    }
    // Items, and any value no case names, end as list items.
    return QAccessible::ListItem;
}

QAccessible::Role PaintedRowAccessible::role() const
{
    if (!isValid())
        return QAccessible::ListItem;
    return accessibleRole(m_rows->accessibleRowRole(m_row));
}

QAccessible::State PaintedRowAccessible::state() const
{
    if (!isValid()) {
        QAccessible::State state;
        state.invalid = true;
        return state;
    }
    return m_rows->accessibleRowState(m_row);
}

void* PaintedRowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The class has two bases and the caller reads the pointer as the action interface, so the
    // cast must give that base's address.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList PaintedRowAccessible::actionNames() const
{
    return isValid() ? m_rows->accessibleRowActions(m_row) : QStringList();
}

// The name is checked against the row's present actions, since a reader may hold names from before
// the row changed.
void PaintedRowAccessible::doAction(const QString& actionName)
{
    // As a click: the rows may change under it, so nothing comes after.
    if (isValid() && m_rows->accessibleRowActions(m_row).contains(actionName))
        m_rows->accessibleRowAction(m_row, actionName);
}
