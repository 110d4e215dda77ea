#pragma once

#include "ui/kit/list_rows.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The rows of a view that paints them itself (a diff, a timeline, a file's
// lines), told to a screen reader: the view inherits this beside its widget
// class and the kit shows it as a list with one child per row, named by the
// text the row paints, found where it is painted, with the view's selection
// and keyboard cursor as its states. After its rows change the view calls
// rowsChanged(), after its selection or cursor moves rowSelectionChanged(),
// which tell the reader. GUI thread only.
class AccessibleRows {
public:
    AccessibleRows();
    virtual ~AccessibleRows() = default;

    virtual qsizetype accessibleRowCount() const = 0;
    virtual QString accessibleRowText(qsizetype row) const = 0;
    // Where the row is painted, in the view widget's own coordinates.
    virtual QRect accessibleRowRect(qsizetype row) const = 0;
    virtual RowAccess::Role accessibleRowRole(qsizetype row) const;
    // Whether the row is selected; none for a row that never is.
    virtual std::optional<bool> accessibleRowSelected(qsizetype row) const;
    // Whether the row, a box, is ticked; none for a row that isn't one.
    virtual std::optional<bool> accessibleRowChecked(qsizetype row) const;
    // The row the keyboard stands on while the view has the focus.
    virtual std::optional<qsizetype> accessibleFocusRow() const;
    // What a reader may press on the row (the buttons painted in it), by the
    // names they are called, and the press of one of them.
    virtual QStringList accessibleRowActions(qsizetype row) const;
    virtual void accessibleRowAction(qsizetype row, const QString& action);

protected:
    // Drops what a reader was told of the rows, as an index may now stand for
    // another row, and tells it to read them again.
    void rowsChanged();
    // Rows [from, to) may have been selected or unselected: tells the reader
    // of each as it now stands, then which row has the focus.
    void rowSelectionChanged(qsizetype from, qsizetype to);
    // The row's box was ticked or unticked: tells the reader.
    void rowCheckedChanged(qsizetype row);
    // The view took the keyboard: tells the reader the row it stands on.
    void focusRowChanged();
};
