#pragma once

#include <QStringList>
#include <QWidget>

class MissionFace;

// The messages waiting for a mission's run to end, one chat entry each by
// "you": marked "queued" while the mission is live and "not sent" after, with
// an ✕ that takes the message out of the queue. GUI thread only.
class MissionQueuedRows : public QWidget {
    Q_OBJECT
public:
    explicit MissionQueuedRows(MissionFace& mission, QWidget* parent = nullptr);

    // Shows the queue as it is now, for the signed-in `login`.
    void refresh(const QString& login);

private:
    MissionFace& m_mission;
    QString m_shown; // what the rows show, to keep them when nothing changed
};
