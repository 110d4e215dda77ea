/*
 * Sorts missions into running ones and ones with a plan waiting, and words the tip from those
 * counts.
 */
#include "ui/shell/mission_activity.h"

#include "agents/mission_face.h"

namespace {

bool isActive(const MissionFace* mission)
{
    return mission->status().is(MissionFace::Status::Kind::preparing)
        || mission->status().is(MissionFace::Status::Kind::running);
}

}

MissionActivity MissionActivity::of(const QList<MissionFace*>& missions)
{
    MissionActivity activity;
    for (const MissionFace* mission : missions) {
        // Each mission counts once at most: an active one is not asked for a plan.
        if (isActive(mission))
            ++activity.active;
        else if (mission->planReady())
            ++activity.planWaiting;
    }
    return activity;
}

QString MissionActivity::tipText() const
{
    // Running missions come first: with 2 active and 1 plan waiting the tip reads "2 missions
    // running" and leaves the plan out.
    if (active >= 1)
        return QStringLiteral("%1 mission%2 running").arg(active).arg(active == 1 ? QString() : QStringLiteral("s"));
    if (planWaiting >= 1)
        return QStringLiteral("A plan is waiting on you");
    return {};
}

QList<MissionFace*> activeMissions(const QList<MissionFace*>& missions)
{
    QList<MissionFace*> active;
    for (MissionFace* mission : missions)
        if (isActive(mission))
            active.append(mission);
    return active;
}
