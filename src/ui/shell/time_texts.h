#pragma once

#include <QDateTime>
#include <QString>

// The short time texts of the status bar and the sync warning. Plain
// functions; any thread.

// How long from `date` to `now`: "59s", "12m", "2h 5m"; a date ahead reads "0s".
QString elapsedText(const QDateTime& date, const QDateTime& now);
// How long ago `date` was at `now`: "just now" under 10 seconds (and for a
// date ahead), "35s ago" in steps of 5 under a minute, else "120m ago".
QString agoText(const QDateTime& date, const QDateTime& now);
// The local time of day as two-digit hour and minute, in the locale's hour
// cycle without the AM/PM mark: "09:05".
QString clockText(const QDateTime& date);
