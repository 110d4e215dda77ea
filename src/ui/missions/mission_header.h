#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class MissionFace;
class MissionPageActions;
class StatusStrip;
class StyledButton;

// The top bar of a mission's page: its status, the latest run's elapsed
// time and the cost on a plate, redrawn every second on the window's model
// clock while shown (the widest of: 22 points apart, 14 apart, the status
// alone); and at its end "■ stop" while the mission is live, else
// "✕ discard" while it has a working copy, else nothing. GUI thread only.
class MissionHeader : public QWidget {
    Q_OBJECT
public:
    MissionHeader(MissionPageActions& actions, QWidget* parent = nullptr);

    StatusStrip* stats() const { return m_stats; }
    // The stop or discard chip; hidden when the mission offers neither.
    StyledButton* chip() const { return m_chip; }

private:
    void updateChip();

    MissionPageActions& m_actions;
    QPointer<MissionFace> m_mission;
    QDateTime m_now;
    StatusStrip* m_stats;
    StyledButton* m_chip;
};
