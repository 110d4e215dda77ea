#pragma once

#include <QDateTime>
#include <QString>

// The date texts of dated lists, in the user's time zone and locale.
// Dates come from GitHub's time stamps through isoDateParser
// (inbox/relative_time.h), the one strict parser of the program. Any thread.

// "today", "yesterday", else the abbreviated month and day ("Mar 5"), with the
// year when it is not the current one ("Mar 5, 2024"). `now` defaults to the
// current time.
QString dayLabel(const QDateTime& date, const QDateTime& now = QDateTime::currentDateTime());

// The time of day as the locale writes it, to the minute: no time the app
// shows carries seconds, though some locales' short format has them
// ("09:00" in C.UTF-8, "9:00 AM" in en_US).
QString hourAndMinute(const QDateTime& date);

// The hour and minute only, both in two digits, in the locale's hour cycle
// without its AM/PM marker ("09:07" for 21:07 in a 12-hour locale).
QString timeLabel(const QDateTime& date);
