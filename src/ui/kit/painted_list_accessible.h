#pragma once

#include <QAccessibleWidget>
#include <QHash>

#include <optional>

class PaintedList;

// A painted list as a screen reader sees it: a list whose children are the
// header while it shows, the rows, and the footer while it shows. A row's
// interface is made when first asked for and dropped when the rows reload,
// since an index then stands for another row. GUI thread only.
class PaintedListAccessible : public QAccessibleWidget {
public:
    explicit PaintedListAccessible(PaintedList* list);
    ~PaintedListAccessible() override;

    // What the list tells screen readers: its rows reloaded; the selection
    // moved from `before` to the selected row; the list took the focus.
    static void announceReload(PaintedList* list);
    static void announceSelection(PaintedList* list, std::optional<qsizetype> before);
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
    static void send(PaintedList* list, QAccessible::Event type, qsizetype row);

    mutable QHash<qsizetype, QAccessible::Id> m_rows;
};
