#pragma once

#include <QObject>

class Mission;

// One change signal for everything the views of a mission show: every change
// of the mission within one turn of the event loop (a burst of log lines, a
// run's end with its status, diff and counts) comes out as one `changed`,
// after the turn. One per mission, shared by all its views, so a busy
// mission connects its signals once. GUI thread only.
class MissionCoalescer : public QObject {
    Q_OBJECT
public:
    // The mission's coalescer, made on first use; it lives as long as the mission.
    static MissionCoalescer& of(Mission& mission);

Q_SIGNALS:
    void changed();

private:
    explicit MissionCoalescer(Mission& mission);
    void note();

    bool m_due = false;
};
