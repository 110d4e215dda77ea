/*
 * Words a duration in seconds; elapsedText() parses two times and passes their difference on to
 * durationText().
 */
#include "workflows/run_times.h"

#include "records/relative_time.h"

#include <cmath>

QString durationText(double seconds)
{
    // Tested before the cast, as converting infinity or not-a-number to an integer is undefined.
    // 59.5 rounds to 60 and reads "1m".
    const qint64 n = std::isfinite(seconds) && seconds > 0 ? qint64(std::round(seconds)) : 0;
    if (n < 60)
        return QString::number(n) + u's';
    if (n < 3600) {
        const qint64 s = n % 60;
        const QString minutes = QString::number(n / 60) + u'm';
        return s == 0 ? minutes : minutes + u' ' + QString::number(s) + u's';
    }
    // Leftover seconds are dropped, not rounded: 7199 gives "1h 59m".
    return QString::number(n / 3600) + QStringLiteral("h ") + QString::number(n % 3600 / 60) + u'm';
}

std::optional<QString> elapsedText(
    const std::optional<QString>& start, const std::optional<QString>& end, const QDateTime& now)
{
    const std::optional<QDateTime> from = start ? isoDateParser(*start) : std::nullopt;
    if (!from)
        return std::nullopt;
    const std::optional<QDateTime> until = end ? isoDateParser(*end) : std::nullopt;
    return durationText(double(from->msecsTo(until.value_or(now))) / 1000);
}
