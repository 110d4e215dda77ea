#pragma once

#include "ui/kit/accessible_rows.h"

class PaintedList;

// A PaintedList's rows as a screen reader reads them: the rows the list has
// laid out and its rows still have, by key, with the header and footer while
// shown as their ends. It tells the reader of each move of the selection,
// once per row: a selection made while the rows were ahead of the list is
// told by the reload after. Owned by its list. GUI thread only.
class PaintedListReaderRows final : public AccessibleRows {
public:
    explicit PaintedListReaderRows(PaintedList* list);

    qsizetype accessibleRowCount() const override;
    QString accessibleRowText(qsizetype row) const override;
    QString accessibleRowDescription(qsizetype row) const override;
    std::optional<QString> accessibleRowKey(qsizetype row) const override;
    QRect accessibleRowRect(qsizetype row) const override;
    std::optional<qsizetype> accessibleRowAt(QPoint point) const override;
    RowAccess::Role accessibleRowRole(qsizetype row) const override;
    std::optional<qsizetype> accessibleFocusRow() const override;
    QStringList accessibleRowActions(qsizetype row) const override;
    void accessibleRowAction(qsizetype row, const QString& action) override;
    QAccessible::State accessibleRowState(qsizetype row) const override;
    std::optional<std::pair<QWidget*, QWidget*>> accessibleEnds() const override;

    using AccessibleRows::focusRowChanged;
    // The list reloaded: tells the reader to read the rows again, and of a
    // selected row not yet told.
    void reloaded();
    // The selection moved from `before`, the row of `beforeKey`.
    void selectionMoved(std::optional<qsizetype> before, const QString& beforeKey);

private:
    void tellSelected();

    PaintedList* m_list;
    // The key of the row the reader was last told is selected; none: no row.
    std::optional<QString> m_toldSelected;
};
