#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The times of runs, jobs and steps, and the short durations behind them.
// Pure; any thread.

// A short duration: "59s", "1m", "1m 1s", "1h 0m" for a number of seconds
// (rounded to the nearest second, halves away from zero; negative, infinite
// and not-a-number count as 0).
QString durationText(double seconds);

// How long something with GitHub's ISO 8601 `start` and `end` times took, as
// durationText gives it: until `now` (the caller's clock) while there is no
// end or the end doesn't parse; "0s" for an end before the start. None when
// the start is missing or doesn't parse (fractions of a second included).
std::optional<QString> elapsedText(
    const std::optional<QString>& start, const std::optional<QString>& end, const QDateTime& now);
