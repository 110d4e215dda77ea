/*
 * Puts each delivery on the GUI thread between the probe's enter and leave, and tells the probe
 * when the event loop is about to wait. Without a probe, or on another thread, notify passes the
 * event straight on.
 */
#include "app/probed_application.h"

#include "core/frame_probe.h"

#include <QAbstractEventDispatcher>
#include <QThread>

ProbedApplication::ProbedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_probe(FrameProbe::fromEnvironment())
{
    if (!m_probe)
        return;
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
        [probe = m_probe.get()] { probe->loopWaits(); });
}

ProbedApplication::~ProbedApplication()
{
    // Cleared first, so that the active probe is never one already destroyed.
    FrameProbe::setActive(nullptr);
    m_probe.reset();
}

bool ProbedApplication::notify(QObject* receiver, QEvent* event)
{
    if (!m_probe || QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    m_probe->enter(receiver, event);
    // Leaves even when a handler throws through the delivery.
    const std::unique_ptr<FrameProbe, void (*)(FrameProbe*)> leave(m_probe.get(), [](FrameProbe* p) { p->leave(); });
    return QApplication::notify(receiver, event);
}
