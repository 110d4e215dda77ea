#pragma once

#include <QWidget>

class KitLabel;
class MissionFace;
class MissionStatusHead;

// The line under a mission's title that says where it stands: a spinner and
// "<agent> is working…" while it is live, else its status in the status's
// colour; then, muted, what changed and what it cost. One line, never
// wrapped. GUI thread only.
class MissionStateLine : public QWidget {
    Q_OBJECT
public:
    explicit MissionStateLine(QWidget* parent = nullptr);

    // Shows the mission as it is now.
    void refresh(const MissionFace& mission);
    // The line's words as shown, " · " and the counts after the lead.
    QString text() const;

private:
    MissionStatusHead* m_head;
    KitLabel* m_counts;
};
