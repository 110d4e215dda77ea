#pragma once

#include <QWidget>

class MissionList;
class TipHover;

// The sign on the Missions tab: a pulsing green dot while missions run (with
// their number when more than one), a still amber dot when none runs but a
// plan waits on the user, otherwise nothing (hidden, taking no space). Its
// hover tip names the state. Follows the missions. GUI thread only.
class MissionsTabSign : public QWidget {
    Q_OBJECT
public:
    explicit MissionsTabSign(MissionList& missions, QWidget* parent = nullptr);

    // What it shows, for tests: "pulse", "pulse 3", "plan" or "".
    QString shown() const { return m_shown; }

private:
    void refresh();

    MissionList& m_missions;
    QString m_shown;
    TipHover* m_tip;
};
