#pragma once

#include "core/cancellation.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

// The one running piece of some background work of an object: a loop, a
// debounced save, a pending retry. Three verbs:
// - start(work) replaces the running task: its Cancellation fires, then
//   work(fresh Cancellation) starts in its place;
// - cancel() fires the running task's Cancellation; the task ends at its next
//   check, and the slot is empty;
// - reset() lets go of the running task without firing it: the task runs on
//   to its end, unobserved. A task calls it on itself before it starts work
//   that may start the slot again, so that the new start never cancels it.
// The work gets its own Cancellation and checks it after every wait; it is
// spawned with the owner as context, so what it throws is logged there.
//
// GUI thread only. Destroying the slot cancels the running task.
class TaskSlot {
public:
    using Work = std::function<QCoro::Task<>(Cancellation)>;

    // `what` names the work in the log ("the poll").
    TaskSlot(QObject* owner, QString what);
    ~TaskSlot();
    TaskSlot(const TaskSlot&) = delete;
    TaskSlot& operator=(const TaskSlot&) = delete;

    void start(const Work& work);
    void cancel();
    void reset();

    // A task was started, has neither ended nor been cancelled, and the slot
    // still holds it.
    bool isRunning() const;

private:
    struct Run {
        Cancellation token;
        bool ended = false;
    };
    static QCoro::Task<> tracked(QCoro::Task<> task, std::shared_ptr<Run> run);

    QPointer<QObject> m_owner;
    QString m_what;
    std::shared_ptr<Run> m_run;
};
