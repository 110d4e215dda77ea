#pragma once

#include "model/app_section.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class MissionFace;

// How the missions screen lists the missions, without widgets: which it
// lists and in what order, the section headers between them, the mission its
// right pane shows, the counts of its header and what the pane holds.
// Missions that belong to a batch item are listed on their batch's page
// instead. Plain functions; GUI thread (missions live there).
namespace MissionListing {

// The header word of a section number (missionSection): "waiting on you",
// "running", "to review", "done".
QString sectionWord(int section);

// The list is grouped by section while missions live in one place or the
// missions section is still held back as coming soon; otherwise it is flat.
bool sectioned(bool onePlace, bool comingSoon);

// Whether `a` stands above `b`: in sectioned mode the lower section first;
// then a mission at work (preparing or running) before one that is not; then
// the later start first.
bool comesBefore(const MissionFace& a, const MissionFace& b, bool sectioned);

// `missions` without those in `batchMissionIDs`, in screen order.
QList<MissionFace*> listed(const QList<MissionFace*>& missions, const QSet<QUuid>& batchMissionIDs, bool sectioned);

// The listed mission with the id `selected`; else the first listed; none
// when nothing is listed.
MissionFace* shownMission(const QList<MissionFace*>& listed, const std::optional<QUuid>& selected);

// One entry of the list: the section header above the mission's row, if any.
struct Entry {
    MissionFace* mission = nullptr;
    std::optional<int> header; // the section whose word stands above the row
};
// In sectioned mode a header starts every run of missions of one section;
// flat mode has none.
QList<Entry> entries(const QList<MissionFace*>& listed, bool sectioned);

// The header's count and word: the running things (listed missions at work
// plus `runningBatches`) when any, "running" and highlighted; else the total
// (listed missions plus `batches`), "total"; else no count and "none yet".
struct HeaderCount {
    std::optional<int> count;
    QString word;
    bool highlight = false;
    friend bool operator==(const HeaderCount&, const HeaderCount&) = default;
};
HeaderCount headerCount(const QList<MissionFace*>& listed, int batches, int runningBatches);

// What the right pane holds, decided in this order: the organisation's off
// notice; while missions are available, the new-batch form when it is asked
// for or when nothing at all is listed; the shown mission's page while the
// missions pane is preferred and a mission is listed; the shown batch; the
// shown mission's page; else nothing.
enum class Pane { off, newBatch, mission, batch, empty };
struct PaneInputs {
    bool missionsOff = false; // the managed "DisableMissions" key holds true
    bool comingSoon = false;
    bool newBatch = false; // the new-batch form is open
    MissionsPane preferred = MissionsPane::missions;
    int listed = 0;
    int batches = 0;
};
Pane pane(const PaneInputs& inputs);

}
