#pragma once

#include <QAccessibleWidget>
#include <QHash>

#include <optional>

class PaintedList;

// A painted list as a screen reader sees it: a list whose children are the
// header while it shows, the rows, and the footer while it shows. A row's
// interface is made when first asked for and dropped when the rows reload,
// since an index then stands for another row. Between a change of the rows
// and that reload, a row they no longer have has no interface and nothing is
// told of it: a selection made then is told by the reload. GUI thread only.
class PaintedListAccessible : public QAccessibleWidget {
public:
    explicit PaintedListAccessible(PaintedList* list);
    ~PaintedListAccessible() override;

    // What the list tells screen readers: its rows reloaded; the selection
    // moved from `before`, the row of `beforeKey`, to the selected row; the
    // list took the focus.
    static void announceReload(PaintedList* list);
    static void announceSelection(PaintedList* list, std::optional<qsizetype> before, const QString& beforeKey);
    static void announceFocus(PaintedList* list);

    QAccessible::Role role() const override { return QAccessible::List; }
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    PaintedList* list() const;
    QWidget* shownHeader() const;
    QWidget* shownFooter() const;
    int indexOfRow(qsizetype row) const;
    QAccessibleInterface* rowInterface(qsizetype row) const;
    void forgetRows();
    // Tells the reader the list's selected row is selected, and focused while the list has the focus.
    void tellSelected();
    static void send(PaintedList* list, QAccessible::Event type, qsizetype row);

    mutable QHash<qsizetype, QAccessible::Id> m_rows;
    // The key of the row the reader was last told is selected; none: no row.
    std::optional<QString> m_toldSelected;
};
