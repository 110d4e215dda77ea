#include "ui/kit/painted_row_accessible.h"

#include "ui/kit/list_rows.h"
#include "ui/kit/painted_list.h"

#include <QWidget>
#include <QWindow>

PaintedRowAccessible::PaintedRowAccessible(PaintedList* list, qsizetype row)
    : m_list(list)
    , m_row(row)
    , m_key(list->hasRow(row) ? list->rows()->key(row) : QString())
{
}

bool PaintedRowAccessible::isValid() const
{
    // Until the list reloads, its rows may have changed under it: another
    // row's key in this place, or none at all.
    return m_list && m_list->hasRow(m_row, m_key);
}

QWindow* PaintedRowAccessible::window() const { return m_list ? m_list->window()->windowHandle() : nullptr; }

QAccessibleInterface* PaintedRowAccessible::parent() const
{
    return m_list ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
}

QString PaintedRowAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    ListRows* rows = m_list->rows();
    const QString name = rows->access(m_row, m_list->now()).text;
    switch (t) {
    case QAccessible::Name:
        return name;
    case QAccessible::Description: {
        // The row's tip, where it says more than the row's text.
        const QString tip = rows->tip(m_row, 0, m_list->rowRect(m_row)).text;
        return name.contains(tip) ? QString() : tip;
    }
    default:
        return {};
    }
}

QRect PaintedRowAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect frame = m_list->rowRect(m_row).toAlignedRect();
    return QRect(m_list->viewport()->mapToGlobal(frame.topLeft()), frame.size());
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
    return QAccessible::ListItem;
}

QAccessible::Role PaintedRowAccessible::role() const
{
    if (!isValid())
        return QAccessible::ListItem;
    return accessibleRole(m_list->rows()->access(m_row, m_list->now()).role);
}

QAccessible::State PaintedRowAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const RowAccess access = m_list->rows()->access(m_row, m_list->now());
    if (access.checked) {
        state.checkable = true;
        state.checked = *access.checked;
    }
    state.selected = access.chosen;
    const auto [first, end] = m_list->visibleRange();
    if (!m_list->isVisible() || m_row < first || m_row >= end)
        state.invisible = true;
    if (m_list->rows()->selectable(m_row)) {
        state.selectable = true;
        state.focusable = m_list->focusPolicy() != Qt::NoFocus;
    }
    if (m_list->selectedRow() == m_row) {
        state.selected = true;
        state.focused = m_list->hasFocus();
    }
    return state;
}

void* PaintedRowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList PaintedRowAccessible::actionNames() const
{
    if (!isValid())
        return {};
    QStringList names;
    ListRows* rows = m_list->rows();
    if (rows->selectable(m_row) || rows->clickable(m_row, 0))
        names.append(pressAction());
    if (rows->selectable(m_row) && m_list->focusPolicy() != Qt::NoFocus)
        names.append(setFocusAction());
    for (const RowAccess::Part& part : rows->access(m_row, m_list->now()).parts)
        names.append(part.name);
    return names;
}

void PaintedRowAccessible::doAction(const QString& actionName)
{
    if (!actionNames().contains(actionName))
        return;
    ListRows* rows = m_list->rows();
    // As a click: the rows may reload under it, so nothing comes after.
    if (actionName == pressAction()) {
        rows->activate(m_row, 0);
    } else if (actionName == setFocusAction()) {
        m_list->setFocus(Qt::OtherFocusReason);
        m_list->select(m_row);
    } else {
        for (const RowAccess::Part& part : rows->access(m_row, m_list->now()).parts) {
            if (part.name == actionName) {
                rows->activate(m_row, part.part);
                return;
            }
        }
    }
}
