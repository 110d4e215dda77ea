#include "model/app_model.h"

#include "agents/mission.h"

#include <QPointer>

void AppModel::shutDown()
{
    if (m_pollTask)
        m_pollTask->cancel();
    // A copy: stopping changes missions, and their hooks run meanwhile.
    const QList<Mission*> missions = m_missions;
    for (Mission* mission : missions)
        mission->stop(true);
    saveMissions();
}

QCoro::Task<> AppModel::deleteMission(Mission* mission)
{
    const QPointer<AppModel> self(this);
    const QUuid id = mission->id();
    const std::optional<QString> kept = co_await mission->remove();
    if (!self)
        co_return;
    // The work would be lost with nothing left to find it by: the mission stays
    // for another try.
    if (kept) {
        toast(*kept);
        co_return;
    }
    removedMissions.insert(id.toString(QUuid::WithoutBraces).toUpper());
    QList<Mission*> rest = m_missions;
    rest.removeIf([&id](const Mission* listed) { return listed->id() == id; });
    setMissions(rest);
    if (m_selectedMission == id)
        setSelectedMission(std::nullopt);
    saveMissions();
}
