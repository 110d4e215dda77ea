#pragma once

#include "core/task_slot.h"
#include "model/retry_delay.h"
#include "model/start_failure.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class ModelClock;

// The back-off of one kind of retried work (start-up, the sync): the failures
// in a row and the one pending retry. Each failure counts and schedules the
// retry after the delay of its column (retryDelaySeconds), replacing the
// retry that was pending; only a success starts the row again.
//
// GUI thread only. The retry waits on the owner's ModelClock; it runs when
// its time comes, the back-off was not cancelled or reset meanwhile and the
// owner still lives. It leaves the back-off's slot before it runs, so the work
// it starts may cancel the back-off (as an immediate retry does).
class BackOff {
public:
    // Called on the GUI thread when the retry is due; starts the retried work.
    using Retry = std::function<void()>;

    BackOff(RetryColumn column, ModelClock& clock, QObject* owner, QString what);

    // Counts `failure` and schedules `retry`; returns when it will run.
    QDateTime schedule(const StartFailure& failure, Retry retry);
    // Calls off the pending retry; the count stays.
    void cancel();
    // A success: the count goes back to 0 and the pending retry is called off.
    void reset();

    // Failures in a row since the last success.
    int attempts() const { return m_attempts; }
    bool isPending() const { return m_slot.isRunning(); }

private:
    static QCoro::Task<> wait(
        ModelClock* clock, QPointer<QObject> owner, TaskSlot* slot, qint64 waitMs, Retry retry, Cancellation cancel);

    RetryColumn m_column;
    ModelClock& m_clock;
    QPointer<QObject> m_owner;
    int m_attempts = 0;
    TaskSlot m_slot;
};
