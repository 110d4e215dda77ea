#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

class ChangeCoalescer;
class MissionList;

// Tells a view when what it reads of the missions changes: the list itself,
// or a listed mission's status, agent, start time, plan-first flag or plan
// (once for all the missions that changed in one turn, a turn after theirs).
// Owned by the view. GUI thread only; `missions` outlives it.
class MissionWatch : public QObject {
    Q_OBJECT
public:
    MissionWatch(MissionList& missions, QObject* owner);

Q_SIGNALS:
    void changed();

private:
    void follow();

    MissionList& m_missions;
    ChangeCoalescer* m_due;
    QList<QMetaObject::Connection> m_connections;
};
