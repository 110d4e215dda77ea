#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class AccessibleRows;

// One painted row of a view (AccessibleRows) as a screen reader sees it: a
// list item, heading or text named by what the row paints, at its frame on
// screen, not shown while scrolled out of view. It reads the view at each
// question; the buttons painted in the row are its actions. GUI thread only.
class PaintedLineAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaintedLineAccessible(QWidget* view, AccessibleRows* rows, qsizetype row);

    qsizetype row() const { return m_row; }
    const QWidget* view() const { return m_view; }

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
};
