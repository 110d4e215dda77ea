#pragma once

#include "github/cancellation.h"
#include "model/start_failure.h"

#include <QDateTime>

#include <qcoro/qcorotask.h>

#include <optional>

class AppModel;

// The back-off of failed start-ups and syncs: one delay table with a column
// for each, and the one way a retry is scheduled. Start-up and sync keep
// their own counter, retry time and retry task (AppModel::startAttempts,
// retryAt, retryTask and syncAttempts, syncRetryAt, syncRetryTask).

enum class RetryColumn { startUp, sync };

// The wait in seconds before retry number `attempt` (1 for the first failure
// in a row, counting failures of every kind) after `failure`, at time `now`:
//   rateLimited with a wait    retryAfter, at least 1              both columns
//   rateLimited with a reset   (reset - now) + 2, at least 5      both
//   rateLimited without one    62                                  both
//   other                      10 x attempt, at most 60            both
//   offline                    3 x 2^(attempt-1), at most 30       start-up
//                              5 x 2^(attempt-1), at most 60       sync
//   tokenRejected              10 start-up, 15 sync
//   noCLI, signedOut           3 start-up, 15 sync
// Pure; an attempt below 1 counts as 1.
double retryDelaySeconds(const StartFailure& failure, RetryColumn column, int attempt, const QDateTime& now);

// Which of the model's two retries a schedule works on.
struct RetrySlot {
    RetryColumn column;
    int AppModel::*attempts;
    std::optional<Cancellation> AppModel::*task;
    void (AppModel::*setAt)(const std::optional<QDateTime>&);
    QCoro::Task<> (AppModel::*retryNow)();
};

// Schedules one retry after `failure`: counts it, sets the slot's time to now
// plus the delay, cancels the slot's pending task and puts a new one in its
// place. The task holds the model weakly and waits on the model's clock; when
// it wakes uncancelled and the model still exists, it clears its own field
// and awaits the slot's immediate-retry operation. Returns at once; GUI
// thread.
void scheduleRetry(AppModel& model, const StartFailure& failure, const RetrySlot& slot);
