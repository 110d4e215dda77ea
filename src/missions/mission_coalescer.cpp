/*
 * Folds a mission's many change signals into one queued `changed`: they all run note(), which
 * posts a single call and ignores further signals until that call has run. The object is a named
 * direct child of its mission, so of() finds it again by that name.
 */
#include "missions/mission_coalescer.h"

#include "agents/mission.h"

namespace {

const char* const coalescerName = "missionCoalescer";

}

MissionCoalescer& MissionCoalescer::of(Mission& mission)
{
    if (auto* coalescer = mission.findChild<MissionCoalescer*>(QLatin1String(coalescerName), Qt::FindDirectChildrenOnly))
        return *coalescer;
    return *new MissionCoalescer(mission);
}

MissionCoalescer::MissionCoalescer(Mission& mission)
    : QObject(&mission)
{
    setObjectName(QLatin1String(coalescerName));
    for (auto signal : {&Mission::changed, &Mission::logChanged, &Mission::statusChanged, &Mission::diffChanged,
             &Mission::changedFilesChanged, &Mission::addedChanged, &Mission::removedChanged,
             &Mission::queuedChanged, &Mission::costChanged, &Mission::planChanged, &Mission::planningChanged,
             &Mission::agentChanged, &Mission::modelChanged, &Mission::followUpsChanged,
             &Mission::startedAtChanged, &Mission::endedAtChanged, &Mission::worktreeChanged,
             &Mission::prURLChanged, &Mission::uncommittedChanged, &Mission::busyChanged,
             &Mission::diffProblemChanged})
        connect(&mission, signal, this, &MissionCoalescer::note);
}

void MissionCoalescer::note()
{
    if (m_due)
        return;
    m_due = true;
    // Queued with this object as context, so Qt drops the call if the mission is destroyed first.
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before the emit, so a change made by a listener posts another call instead of
        // being lost.
        m_due = false;
        Q_EMIT changed();
    }, Qt::QueuedConnection);
}
