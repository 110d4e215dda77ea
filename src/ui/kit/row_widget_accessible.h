#pragma once

#include <QAccessibleWidget>

// A widget marked as a list's row (ListRowMarks) as a screen reader sees it:
// a list item named by the row's words, or else by the texts shown in it, with
// its selection and whether it is open as states, and its controls as its
// children. GUI thread only.
class RowWidgetAccessible : public QAccessibleWidget {
public:
    explicit RowWidgetAccessible(QWidget* row);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
};
