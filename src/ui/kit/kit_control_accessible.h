#pragma once

#include <QAccessibleWidget>

// A control of the kit that draws its own labels (a chromeless button, a
// dropdown anchor) as one element to a screen reader: named by its
// accessible name or else by the texts of its shown labels, without children
// of its own, pressed as a click presses it. GUI thread only.
class KitControlAccessible : public QAccessibleWidget {
public:
    KitControlAccessible(QWidget* control, QAccessible::Role role);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
};
