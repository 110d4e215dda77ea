#pragma once

#include <QList>
#include <QString>

class MissionFace;

// What the missions tab and the status bar say about the missions: how many
// run (preparing or running) and how many finished a plan that waits on the
// user (Mission::planReady). Plain queries over the list, in its order.
struct MissionActivity {
    int active = 0;
    int planWaiting = 0;

    static MissionActivity of(const QList<MissionFace*>& missions);
    // True as soon as one mission runs or has a plan waiting.
    bool any() const { return active > 0 || planWaiting > 0; }
    // "1 mission running", "3 missions running", "A plan is waiting on you",
    // or empty.
    QString tipText() const;
};

// The missions that run, in the list's order.
QList<MissionFace*> activeMissions(const QList<MissionFace*>& missions);
