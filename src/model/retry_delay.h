#pragma once

#include "model/start_failure.h"

#include <QDateTime>

// The delays of the back-off of failed start-ups and syncs: one table with a
// column for each. Each keeps its own row of failures in a BackOff
// (back_off.h): Session for start-up, Repositories for the sync.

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
