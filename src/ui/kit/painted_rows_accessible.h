#pragma once

#include <QAccessibleWidget>
#include <QHash>

class AccessibleRows;

// A view that paints its rows itself (AccessibleRows) as a screen reader
// sees it: a list whose children are the rows, then the view's child widgets
// that a reader sees (a note's editor, a composer), or, where the view names
// them, a widget before the rows and one after them (a header, a footer). A
// row's interface is made when first asked for and dropped when the rows
// change, since an index then stands for another row; no interface is made
// and nothing is told of a row the rows lack. GUI thread only.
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
    int indexOfRow(qsizetype row) const;
    int widgetsAfter() const;
    QAccessibleInterface* widgetAfter(int index) const;
    QAccessibleInterface* rowInterface(qsizetype row) const;
    void forgetRows();
    static PaintedRowsAccessible* of(QWidget* view);

    AccessibleRows* m_rows;
    mutable QHash<qsizetype, QAccessible::Id> m_made;
};
