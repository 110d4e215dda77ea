/*
 * Counts failures in a row and keeps one delayed retry in a task slot. Scheduling raises the
 * count, works out the delay and starts a sleeping task, which runs the retry on waking.
 * Cancelling empties the slot only; a reset also clears the count.
 */
#include "model/back_off.h"

#include "model/model_clock.h"

#include <cmath>

BackOff::BackOff(RetryColumn column, ModelClock& clock, QObject* owner, QString what)
    : m_column(column)
    , m_clock(clock)
    , m_owner(owner)
    , m_slot(owner, std::move(what))
{
}

QDateTime BackOff::schedule(const StartFailure& failure, Retry retry)
{
    // Raised before the delay is computed, so the first failure counts as attempt 1.
    ++m_attempts;
    const QDateTime now = m_clock.now();
    const qint64 waitMs = std::llround(retryDelaySeconds(failure, m_column, m_attempts, now) * 1000.0);
    m_slot.start([clock = &m_clock, owner = m_owner, slot = &m_slot, waitMs, retry](
                     Cancellation cancel) { return wait(clock, owner, slot, waitMs, retry, cancel); });
    return now.addMSecs(waitMs);
}

void BackOff::cancel() { m_slot.cancel(); }

void BackOff::reset()
{
    m_attempts = 0;
    m_slot.cancel();
}

QCoro::Task<> BackOff::wait(
    ModelClock* clock, QPointer<QObject> owner, TaskSlot* slot, qint64 waitMs, Retry retry, Cancellation cancel)
{
    co_await clock->sleep(waitMs, owner.data());
    // Checked before `slot` is touched, since the owner may have died during the sleep.
    if (cancel.isCancelled() || !owner)
        co_return;
    // The owner lives, and with it its back-off and slot.
    slot->reset();
    retry();
}
