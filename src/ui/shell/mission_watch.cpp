/*
 * Keeps one subscription on the mission list and one on each listed mission, and turns both into a
 * single signal; follow renews the second set whenever the list changes.
 */
#include "ui/shell/mission_watch.h"

#include "agents/mission_face.h"
#include "missions/mission_list.h"
#include "core/change_coalescer.h"
#include "ui/kit/bind.h"

MissionWatch::MissionWatch(MissionList& missions, QObject* owner)
    : QObject(owner)
    , m_missions(missions)
    , m_due(new ChangeCoalescer(this))
{
    watch(this, missions.changes(), MissionList::Change::missions, [this] {
        follow();
        Q_EMIT changed();
    });
    // Many missions changing in one turn come out as one change.
    connect(m_due, &ChangeCoalescer::changed, this, &MissionWatch::changed);
    follow();
}

void MissionWatch::follow()
{
    // Drops the old connections first, or a mission that stays in the list would be watched twice.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    for (MissionFace* mission : m_missions.missions()) {
        using Change = MissionFace::Change;
        m_connections.append(
            watch(this, mission->changes(), Change::status | Change::agent | Change::times | Change::plan,
                [this] { m_due->note(ChangeCoalescer::Flags(1)); }));
    }
}
