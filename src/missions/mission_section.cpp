/*
 * Sorts a mission into one of four sections; a ready plan is tested before the status, so it gives
 * 0 whatever the kind.
 */
#include "missions/mission_section.h"

#include "agents/mission_face.h"

int missionSection(const MissionFace& mission)
{
    using Kind = MissionFace::Status::Kind;
    if (mission.planReady())
        return 0;
    switch (mission.status().kind) {
    case Kind::preparing:
    case Kind::running:
        return 1;
    case Kind::failed:
        return 2;
    case Kind::done:
        // A pull request with uncommitted changes beside it still falls through to 2.
        if (mission.changedFiles().isEmpty() || (mission.prURL() && !mission.uncommitted()))
            return 3;
        return 2;
    case Kind::stopped:
    case Kind::published:
        return 3;
    }
    return 3;
}
