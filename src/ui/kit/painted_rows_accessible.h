#pragma once

#include <QAccessibleWidget>
#include <QHash>

class AccessibleRows;

// A view that paints its rows itself as a screen reader sees it: a list
// whose children are the rows, then the view's child widgets that a reader
// sees (a note's editor, a composer). A row's interface is made when first
// asked for and dropped when the rows change. GUI thread only.
class PaintedRowsAccessible : public QAccessibleWidget {
public:
    PaintedRowsAccessible(QWidget* view, AccessibleRows* rows);
    ~PaintedRowsAccessible() override;

    // The view's rows changed: forgets their interfaces and tells the reader.
    static void announceReload(QWidget* view);
    // Tells the reader `type` of the view's row `row`.
    static void announceRow(QWidget* view, QAccessible::Event type, qsizetype row);
    // Tells the reader that the view's row `row`, a box, was ticked or unticked.
    static void announceChecked(QWidget* view, qsizetype row);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    QAccessibleInterface* rowInterface(qsizetype row) const;
    void forgetRows();

    AccessibleRows* m_rows;
    mutable QHash<qsizetype, QAccessible::Id> m_made;
};
