#pragma once

#include "ui/kit/list_rows.h"

#include <QRect>
#include <QString>

class QWidget;

// The rows of a view that paints them itself (a diff, a timeline, a file's
// lines), told to a screen reader: the view inherits this beside its widget
// class and the kit shows it as a list with one child per row, named by the
// text the row paints, found where it is painted. After its rows change the
// view calls rowsChanged(), which tells the reader. GUI thread only.
class AccessibleRows {
public:
    AccessibleRows();
    virtual ~AccessibleRows() = default;

    virtual qsizetype accessibleRowCount() const = 0;
    virtual QString accessibleRowText(qsizetype row) const = 0;
    // Where the row is painted, in the view widget's own coordinates.
    virtual QRect accessibleRowRect(qsizetype row) const = 0;
    virtual RowAccess::Role accessibleRowRole(qsizetype row) const;

protected:
    // Drops what a reader was told of the rows, as an index may now stand for
    // another row, and tells it to read them again.
    void rowsChanged();
};
