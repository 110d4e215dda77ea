#include "ui/kit/accessible_rows.h"

#include "ui/kit/kit_accessibility.h"
#include "ui/kit/painted_rows_accessible.h"

#include <QWidget>

AccessibleRows::AccessibleRows() { installKitAccessibility(); }

RowAccess::Role AccessibleRows::accessibleRowRole(qsizetype) const { return RowAccess::Role::item; }

void AccessibleRows::rowsChanged()
{
    if (auto* view = dynamic_cast<QWidget*>(this))
        PaintedRowsAccessible::announceReload(view);
}
