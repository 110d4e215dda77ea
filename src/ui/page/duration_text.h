#pragma once

#include <QString>

// A short duration: "59s", "1m", "1m 1s", "1h 0m" for a number of seconds
// (rounded to the nearest second, halves away from zero; negative counts as
// 0). Pure.
QString durationText(double seconds);
