#pragma once

#include "ui/kit/list_rows.h"

#include <QAccessible>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class QObject;
class QPoint;
class QWidget;

// The rows of a view that paints them itself (a diff, a timeline, a file's
// lines), told to a screen reader: the view inherits this beside its widget
// class, or owns a part that does, made with it, and the kit shows it as a
// list with one child per row, named by the text the row paints, found where
// it is painted, with the view's selection and keyboard cursor as its states.
// After its rows change the view calls rowsChanged(), after its selection or
// cursor moves rowSelectionChanged(), which tell the reader. GUI thread only.
class AccessibleRows {
public:
    AccessibleRows();
    virtual ~AccessibleRows();

    // The rows a reader reads of `object`: the widget itself where it
    // inherits this, else the part made for it; none for other objects.
    static AccessibleRows* of(QObject* object);

    virtual qsizetype accessibleRowCount() const = 0;
    virtual QString accessibleRowText(qsizetype row) const = 0;
    // What the row says beyond its text (its tip); none by default.
    virtual QString accessibleRowDescription(qsizetype row) const;
    // The key of the row, where rows keep one: a reader's row that finds
    // another key in its place is gone. None by default.
    virtual std::optional<QString> accessibleRowKey(qsizetype row) const;
    // Where the row is painted, in the view widget's own coordinates.
    virtual QRect accessibleRowRect(qsizetype row) const = 0;
    // The row painted at `point`, in the same coordinates; by default the
    // smallest of the rows there, as a button painted in a row.
    virtual std::optional<qsizetype> accessibleRowAt(QPoint point) const;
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
    // The row's states, by default from its selection, box and the focus row
    // above, and invisible while scrolled out of view or clipped away.
    virtual QAccessible::State accessibleRowState(qsizetype row) const;
    // The widgets a reader finds before and after the rows (either may be
    // none), in place of the view's own child widgets, which are by default
    // found after them.
    virtual std::optional<std::pair<QWidget*, QWidget*>> accessibleEnds() const;

protected:
    // A part that tells a reader of `view`'s rows; made by the view before a
    // reader first asks for it, and gone before it.
    explicit AccessibleRows(QWidget* view);
    // The widget whose rows these are.
    QWidget* rowsView() const;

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

private:
    QWidget* m_view = nullptr; // the view a part tells of; none: this is the view
};
