#include "core/change_coalescer.h"

#include <utility>

ChangeCoalescer::Quiet::Quiet(ChangeCoalescer& coalescer)
    : m_coalescer(&coalescer)
{
    ++coalescer.m_quiet;
}

ChangeCoalescer::Quiet::Quiet(Quiet&& other) noexcept
    : m_coalescer(std::exchange(other.m_coalescer, nullptr))
{
}

ChangeCoalescer::Quiet::~Quiet()
{
    if (!m_coalescer)
        return;
    if (--m_coalescer->m_quiet == 0 && m_coalescer->m_pending != 0)
        m_coalescer->schedule();
}

ChangeCoalescer::ChangeCoalescer(QObject* parent)
    : QObject(parent)
{
}

void ChangeCoalescer::note(Flags flags)
{
    if (flags == 0)
        return;
    m_pending |= flags;
    if (m_quiet == 0)
        schedule();
}

void ChangeCoalescer::schedule()
{
    if (m_due)
        return;
    m_due = true;
    // Queued on this object, so a coalescer destroyed first drops the call.
    QMetaObject::invokeMethod(this, &ChangeCoalescer::flush, Qt::QueuedConnection);
}

void ChangeCoalescer::flush()
{
    m_due = false;
    // A hold taken after the note keeps it for the hold's end.
    if (m_quiet != 0 || m_pending == 0)
        return;
    Q_EMIT changed(std::exchange(m_pending, 0));
}
