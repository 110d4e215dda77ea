/*
 * Keeps the last measured frame and container of each anchor id, and measures again at each lookup
 * while the control is visible. The measuring itself is left to the two functions given at
 * construction.
 */
#include "ui/kit/anchor_registry.h"

#include <QWidget>

AnchorRegistry::AnchorRegistry(Measure frame, MeasureContainer container)
    : m_measure(std::move(frame))
    , m_measureContainer(std::move(container))
{
}

void AnchorRegistry::attach(const QStringList& ids, QWidget* control, const Part& part)
{
    for (const QString& id : ids) {
        // An id attached again takes the new control and part, but keeps its old frames until that
        // control is measured.
        Entry& entry = m_entries[id];
        entry.control = control;
        entry.part = part;
        refresh(entry);
    }
}

void AnchorRegistry::measure(Entry& entry, const QWidget* control)
{
    QRectF frame = m_measure(control);
    if (entry.part) {
        // A part that went away leaves its last frame.
        const std::optional<QRectF> part = entry.part();
        if (!part)
            return;
        // A part at (0, 60) in a control at (100, 40) gives a frame at (100, 100).
        frame = part->translated(frame.topLeft());
    }
    entry.frame = frame;
    entry.container = m_measureContainer(control);
}

void AnchorRegistry::remember(const QWidget* control)
{
    for (Entry& entry : m_entries) {
        if (entry.control == control)
            measure(entry, control);
    }
}

void AnchorRegistry::refresh(Entry& entry)
{
    // The pointer turns null when the control is destroyed, so its last frames stay.
    if (entry.control && entry.control->isVisible())
        measure(entry, entry.control);
}

std::optional<QRectF> AnchorRegistry::frame(const QString& id)
{
    const auto found = m_entries.find(id);
    if (found == m_entries.end())
        return std::nullopt;
    refresh(*found);
    return found->frame;
}

std::optional<QRectF> AnchorRegistry::container(const QString& id)
{
    const auto found = m_entries.find(id);
    if (found == m_entries.end())
        return std::nullopt;
    refresh(*found);
    return found->container;
}
