#include "ui/shell/mission_watch.h"

#include "agents/mission.h"
#include "missions/mission_list.h"

MissionWatch::MissionWatch(MissionList& missions, QObject* owner)
    : QObject(owner)
    , m_missions(missions)
{
    connect(&missions, &MissionList::missionsChanged, this, [this] {
        follow();
        Q_EMIT changed();
    });
    follow();
}

void MissionWatch::follow()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    for (Mission* mission : m_missions.missions()) {
        for (auto signal : {&Mission::statusChanged, &Mission::agentChanged, &Mission::startedAtChanged,
                 &Mission::planningChanged, &Mission::planChanged})
            m_connections.append(connect(mission, signal, this, &MissionWatch::changed));
    }
}
