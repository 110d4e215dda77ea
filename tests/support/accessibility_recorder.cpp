/*
 * Plugs a bridge into Qt's accessibility that passes events to the one live recorder, found
 * through a file-level pointer its constructor sets and its destructor clears. The recorder keeps
 * each event's type, object and child in order of arrival, for tests to filter.
 */
#include "support/accessibility_recorder.h"

#include <QAccessibleBridge>
#include <QtPlugin>

namespace {

AccessibilityRecorder* current = nullptr;

class RecordingBridge : public QAccessibleBridge {
public:
    void setRootObject(QAccessibleInterface*) override { }
    void notifyAccessibilityUpdate(QAccessibleEvent* event) override
    {
        // The bridge isn't tied to any recorder's life, so events that come between recorders are
        // dropped here.
        if (current)
            current->record(event);
    }
};

}

// Loaded by the toolkit's bridge loader like a platform's bridge, from the
// test program itself.
class RecordingBridgePlugin : public QAccessibleBridgePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "accessibility_recorder.json")
public:
    QAccessibleBridge* create(const QString&) override { return new RecordingBridge; }
};

Q_IMPORT_PLUGIN(RecordingBridgePlugin)

AccessibilityRecorder::AccessibilityRecorder()
{
    Q_ASSERT(!current);
    current = this;
}

AccessibilityRecorder::~AccessibilityRecorder() { current = nullptr; }

void AccessibilityRecorder::record(QAccessibleEvent* event)
{
    // An event without an object is still kept, with child -1.
    m_told.append({event->type(), event->object(), event->object() ? event->child() : -1});
}

QList<AccessibilityRecorder::Told> AccessibilityRecorder::of(QAccessible::Event type) const
{
    QList<Told> found;
    for (const Told& event : m_told)
        if (event.type == type)
            found.append(event);
    return found;
}

QList<AccessibilityRecorder::Told> AccessibilityRecorder::ofChildren(const QObject* object) const
{
    QList<Told> found;
    // Child -1 means the object itself, so an event for row 0 passes and one for the list doesn't.
    for (const Told& event : m_told)
        if (event.object == object && event.child >= 0)
            found.append(event);
    return found;
}

#include "accessibility_recorder.moc"
