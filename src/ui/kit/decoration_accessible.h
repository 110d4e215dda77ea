#pragma once

#include <QAccessibleWidget>

// A decoration (a backdrop, an avatar, a hairline, empty-state art) to a
// screen reader: no role and never shown, so it is passed over. Other
// widgets that only decorate (a prompt's glyph) are marked before they first
// show. GUI thread only.
class DecorationAccessible : public QAccessibleWidget {
public:
    explicit DecorationAccessible(QWidget* decoration);

    static void markAsDecoration(QWidget* widget);
    static bool isMarked(const QWidget* widget);

    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override { return {}; }
};
