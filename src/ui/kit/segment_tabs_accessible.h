#pragma once

#include <QAccessibleWidget>
#include <QHash>

class GlassSegments;

// A strip of painted words (GlassSegments) as a screen reader sees it: a
// list of page tabs, each named by its word, found where it is painted,
// selected while chosen and pressed as a click chooses it. GUI thread only.
class SegmentTabsAccessible : public QAccessibleWidget {
public:
    explicit SegmentTabsAccessible(GlassSegments* strip);
    ~SegmentTabsAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    GlassSegments* strip() const;

    mutable QHash<int, QAccessible::Id> m_made;
};
