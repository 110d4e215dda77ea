/*
 * Turns missions into what the page shows: listed() filters and sorts them, and the functions that
 * take `listed` pick the shown mission, the headers and the count from that result. entries() adds
 * a header wherever the section changes, so it relies on an order made with the same `sectioned`
 * value; in another order a header could repeat.
 */
#include "missions/mission_listing.h"

#include "agents/mission_face.h"
#include "missions/mission_list.h"
#include "missions/mission_section.h"

#include <algorithm>

namespace MissionListing {

QString sectionWord(int section)
{
    switch (section) {
    case 0:
        return QStringLiteral("waiting on you");
    case 1:
        return QStringLiteral("running");
    case 2:
        return QStringLiteral("to review");
    default:
        return QStringLiteral("done");
    }
}

bool sectioned(bool onePlace, bool comingSoon) { return onePlace || comingSoon; }

bool comesBefore(const MissionFace& a, const MissionFace& b, bool sectioned)
{
    if (sectioned) {
        const int sectionA = missionSection(a);
        const int sectionB = missionSection(b);
        if (sectionA != sectionB)
            return sectionA < sectionB;
    }
    // Within one section, or without sections, active missions come first, then those started
    // later.
    const bool activeA = MissionList::isActive(a);
    if (activeA != MissionList::isActive(b))
        return activeA;
    return a.startedAt() > b.startedAt();
}

QList<MissionFace*> listed(const QList<MissionFace*>& missions, const QSet<QUuid>& batchMissionIDs, bool sectioned)
{
    QList<MissionFace*> result;
    for (MissionFace* mission : missions) {
        if (!batchMissionIDs.contains(mission->id()))
            result.append(mission);
    }
    // Stable, so missions that compare equal keep the order they had in `missions`.
    std::stable_sort(result.begin(), result.end(),
        [sectioned](const MissionFace* a, const MissionFace* b) { return comesBefore(*a, *b, sectioned); });
    return result;
}

MissionFace* shownMission(const QList<MissionFace*>& listed, const std::optional<QUuid>& selected)
{
    if (selected) {
        for (MissionFace* mission : listed) {
            if (mission->id() == *selected)
                return mission;
        }
    }
    // A selected id that isn't listed, such as a batch's mission, falls back to the first one;
    // value(0) gives nullptr for an empty list.
    return listed.value(0);
}

QList<Entry> entries(const QList<MissionFace*>& listed, bool sectioned)
{
    QList<Entry> result;
    std::optional<int> previous;
    for (MissionFace* mission : listed) {
        Entry entry{mission, std::nullopt};
        if (sectioned) {
            const int section = missionSection(*mission);
            // `previous` starts empty and so differs from any section, which gives the first
            // mission a header: sections 0, 0, 2 yield headers 0, none, 2.
            if (section != previous)
                entry.header = section;
            previous = section;
        }
        result.append(entry);
    }
    return result;
}

HeaderCount headerCount(const QList<MissionFace*>& listed, int batches, int runningBatches)
{
    const auto active = std::count_if(
        listed.cbegin(), listed.cend(), [](const MissionFace* mission) { return MissionList::isActive(*mission); });
    // Two active missions and one running batch give 3 "running"; with nothing running, five
    // missions and one batch give 6 "total".
    const int running = int(active) + runningBatches;
    if (running >= 1)
        return {running, QStringLiteral("running"), true};
    const int total = int(listed.size()) + batches;
    if (total >= 1)
        return {total, QStringLiteral("total"), false};
    return {std::nullopt, QStringLiteral("none yet"), false};
}

Pane pane(const PaneInputs& inputs)
{
    if (inputs.missionsOff)
        return Pane::off;
    if (!inputs.comingSoon && (inputs.newBatch || (inputs.listed == 0 && inputs.batches == 0)))
        return Pane::newBatch;
    if (inputs.preferred == MissionsPane::missions && inputs.listed > 0)
        return Pane::mission;
    if (inputs.batches > 0)
        return Pane::batch;
    // Without batches, listed missions are shown whatever pane was preferred. `empty` is left for
    // when comingSoon kept the earlier test from choosing newBatch.
    return inputs.listed > 0 ? Pane::mission : Pane::empty;
}

}
