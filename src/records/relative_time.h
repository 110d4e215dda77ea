#pragma once

#include "github/iso_date.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// Ages of GitHub's time stamps as the lists and pages show them. Stateless;
// any thread.

// "now" (also for times in the future), "5m", "3h", "12d", else the month and
// day in the user's locale ("Mar 5"); empty for text that doesn't parse.
// `now` defaults to the current time.
QString relativeTimeShort(const QString& time, const QDateTime& now = QDateTime::currentDateTime());

// "yesterday" for a time on yesterday's local date, "just now", "5m ago",
// "3h ago", "12d ago", else the short text's month and day; empty for text
// that doesn't parse.
QString relativeTimeLong(const QString& time, const QDateTime& now = QDateTime::currentDateTime());
