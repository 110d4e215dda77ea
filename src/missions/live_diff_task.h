#pragma once

#include "agents/mission.h"
#include "core/task_slot.h"

#include <QObject>
#include <QPointer>

// Keeps a mission's diff following its agent's edits while its page is shown
// and the mission is live: one Mission::followDiff loop, started again each
// time the mission becomes live (a follow-up or a plan run) and cancelled when
// it stops being live or the page goes. GUI thread only.
class LiveDiffTask final : public QObject {
    Q_OBJECT
public:
    // `pause` is followDiff's wait between two refreshes (its own by default).
    explicit LiveDiffTask(MissionFace* mission, Mission::LiveDiffPause pause = {}, QObject* parent = nullptr);

    void setShown(bool shown);
    // A loop runs now.
    bool running() const { return m_slot.isRunning(); }

private:
    void follow();

    QPointer<Mission> m_mission;
    Mission::LiveDiffPause m_pause;
    TaskSlot m_slot;
    bool m_shown = false;
    bool m_live = false;
};
