#pragma once

#include <QAccessible>
#include <QList>

// What a screen reader's bridge is told while a recorder lives: every event
// the toolkit hands the platform's bridges, as its type, object and child.
// The toolkit hands them over whether or not a reader is listening, so a test
// sees what a reader would. One recorder at a time; GUI thread only.
class AccessibilityRecorder {
public:
    struct Told {
        QAccessible::Event type;
        QObject* object;
        int child;
        bool operator==(const Told&) const = default;
    };

    AccessibilityRecorder();
    ~AccessibilityRecorder();
    AccessibilityRecorder(const AccessibilityRecorder&) = delete;
    AccessibilityRecorder& operator=(const AccessibilityRecorder&) = delete;

    const QList<Told>& told() const { return m_told; }
    QList<Told> of(QAccessible::Event type) const;
    // What was told of the children of `object` (a list's rows), leaving out
    // what the toolkit tells of the object itself.
    QList<Told> ofChildren(const QObject* object) const;
    void clear() { m_told.clear(); }

    void record(QAccessibleEvent* event);

private:
    QList<Told> m_told;
};
