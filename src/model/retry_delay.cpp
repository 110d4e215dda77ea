#include "model/retry_delay.h"

#include <algorithm>
#include <cmath>

namespace {

// Doubling from `first`, capped; the exponent is capped too so that a long
// row of failures cannot overflow.
double doubling(double first, int attempt, double cap)
{
    return std::min(first * std::exp2(std::min(attempt - 1, 16)), cap);
}

}

double retryDelaySeconds(const StartFailure& failure, RetryColumn column, int attempt, const QDateTime& now)
{
    const int n = std::max(attempt, 1);
    const bool startUp = column == RetryColumn::startUp;
    switch (failure.kind) {
    case StartFailure::Kind::rateLimited:
        // A zero wait would retry in a tight loop.
        if (failure.retryAfter)
            return std::max(double(*failure.retryAfter), 1.0);
        if (failure.reset)
            return std::max(double(now.msecsTo(*failure.reset)) / 1000.0 + 2.0, 5.0);
        return 62;
    case StartFailure::Kind::other:
        return std::min(10.0 * n, 60.0);
    case StartFailure::Kind::offline:
        return startUp ? doubling(3, n, 30) : doubling(5, n, 60);
    case StartFailure::Kind::tokenRejected:
        return startUp ? 10 : 15;
    case StartFailure::Kind::noCLI:
    case StartFailure::Kind::signedOut:
        return startUp ? 3 : 15;
    }
    return 60;
}
