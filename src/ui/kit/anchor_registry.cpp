#include "ui/kit/anchor_registry.h"

#include <QWidget>

AnchorRegistry::AnchorRegistry(Measure frame, MeasureContainer container)
    : m_measure(std::move(frame))
    , m_measureContainer(std::move(container))
{
}

void AnchorRegistry::attach(const QStringList& ids, QWidget* control)
{
    for (const QString& id : ids) {
        Entry& entry = m_entries[id];
        entry.control = control;
        refresh(entry);
    }
}

void AnchorRegistry::remember(const QWidget* control)
{
    for (Entry& entry : m_entries) {
        if (entry.control == control) {
            entry.frame = m_measure(control);
            entry.container = m_measureContainer(control);
        }
    }
}

void AnchorRegistry::refresh(Entry& entry)
{
    if (entry.control && entry.control->isVisible()) {
        entry.frame = m_measure(entry.control);
        entry.container = m_measureContainer(entry.control);
    }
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
