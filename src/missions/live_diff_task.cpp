#include "missions/live_diff_task.h"

#include "missions/mission_list.h"

namespace {

// Takes everything by value: the slot's work function is gone once the task runs.
QCoro::Task<> followMission(QPointer<Mission> mission, Cancellation cancel, Mission::LiveDiffPause pause)
{
    if (mission)
        co_await mission->followDiff(cancel, pause);
}

}

// The page holds the face; following the diff is the engine's own loop.
LiveDiffTask::LiveDiffTask(MissionFace* mission, Mission::LiveDiffPause pause, QObject* parent)
    : QObject(parent)
    , m_mission(qobject_cast<Mission*>(mission))
    , m_pause(std::move(pause))
    , m_slot(this, QStringLiteral("following a mission's diff"))
{
    if (mission) {
        connect(mission, &MissionFace::statusChanged, this, [this] {
            if (m_mission && MissionList::isActive(*m_mission) != m_live)
                follow();
        });
    }
}

void LiveDiffTask::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    follow();
}

void LiveDiffTask::follow()
{
    m_live = m_mission && MissionList::isActive(*m_mission);
    if (!m_shown || !m_live) {
        m_slot.cancel();
        return;
    }
    const QPointer<Mission> mission = m_mission;
    const Mission::LiveDiffPause pause = m_pause;
    m_slot.start([mission, pause](Cancellation cancel) { return followMission(mission, cancel, pause); });
}
