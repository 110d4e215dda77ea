#include "ui/shell/mission_activity.h"

#include "agents/mission.h"

namespace {

bool isActive(const Mission* mission)
{
    return mission->status().is(Mission::Status::Kind::preparing)
        || mission->status().is(Mission::Status::Kind::running);
}

}

MissionActivity MissionActivity::of(const QList<Mission*>& missions)
{
    MissionActivity activity;
    for (const Mission* mission : missions) {
        if (isActive(mission))
            ++activity.active;
        else if (mission->planReady())
            ++activity.planWaiting;
    }
    return activity;
}

QString MissionActivity::tipText() const
{
    if (active >= 1)
        return QStringLiteral("%1 mission%2 running").arg(active).arg(active == 1 ? QString() : QStringLiteral("s"));
    if (planWaiting >= 1)
        return QStringLiteral("A plan is waiting on you");
    return {};
}

QList<Mission*> activeMissions(const QList<Mission*>& missions)
{
    QList<Mission*> active;
    for (Mission* mission : missions)
        if (isActive(mission))
            active.append(mission);
    return active;
}
