#include "ui/kit/accessible_rows.h"

#include "ui/kit/kit_accessibility.h"
#include "ui/kit/painted_rows_accessible.h"

#include <QWidget>

#include <algorithm>

AccessibleRows::AccessibleRows() { installKitAccessibility(); }

RowAccess::Role AccessibleRows::accessibleRowRole(qsizetype) const { return RowAccess::Role::item; }

std::optional<bool> AccessibleRows::accessibleRowSelected(qsizetype) const { return std::nullopt; }

std::optional<bool> AccessibleRows::accessibleRowChecked(qsizetype) const { return std::nullopt; }

std::optional<qsizetype> AccessibleRows::accessibleFocusRow() const { return std::nullopt; }

QStringList AccessibleRows::accessibleRowActions(qsizetype) const { return {}; }

void AccessibleRows::accessibleRowAction(qsizetype, const QString&) { }

void AccessibleRows::rowsChanged()
{
    if (auto* view = dynamic_cast<QWidget*>(this))
        PaintedRowsAccessible::announceReload(view);
}

void AccessibleRows::rowSelectionChanged(qsizetype from, qsizetype to)
{
    auto* view = dynamic_cast<QWidget*>(this);
    if (!view)
        return;
    for (qsizetype row = std::max<qsizetype>(0, from), rows = std::min(to, accessibleRowCount()); row < rows; ++row) {
        if (const std::optional<bool> selected = accessibleRowSelected(row))
            PaintedRowsAccessible::announceRow(
                view, *selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove, row);
    }
    focusRowChanged();
}

void AccessibleRows::rowCheckedChanged(qsizetype row)
{
    if (auto* view = dynamic_cast<QWidget*>(this))
        PaintedRowsAccessible::announceChecked(view, row);
}

void AccessibleRows::focusRowChanged()
{
    auto* view = dynamic_cast<QWidget*>(this);
    const std::optional<qsizetype> row = accessibleFocusRow();
    if (view && row && view->hasFocus())
        PaintedRowsAccessible::announceRow(view, QAccessible::Focus, *row);
}
