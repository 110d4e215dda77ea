#pragma once

#include "ui/kit/list_rows.h"

#include <QAccessibleInterface>
#include <QPointer>

#include <optional>

class AccessibleRows;

// The role a reader gives a painted row of the kind `role`.
QAccessible::Role accessibleRole(RowAccess::Role role);

// One painted row of a view (AccessibleRows) as a screen reader sees it: a
// list item, heading or text named by what the row paints, at its frame on
// screen, with the view's states for it; the buttons painted in the row are
// its actions. It reads the view at each question, so it follows what the
// row shows; the view's interface drops it when the rows change. Once the
// rows no longer have its row (fewer rows, or another key in its place) it
// answers invalid. GUI thread only.
class PaintedRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaintedRowAccessible(QWidget* view, AccessibleRows* rows, qsizetype row);

    qsizetype row() const { return m_row; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QWidget> m_view;
    AccessibleRows* m_rows;
    qsizetype m_row;
    std::optional<QString> m_key;
};
