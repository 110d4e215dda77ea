/*
 * Rounds to whole seconds before choosing the units, so 59.6 gives "1m" and not "60s".
 */
#include "ui/page/duration_text.h"

#include <cmath>

QString durationText(double seconds)
{
    // NaN and infinities also become 0, as casting them to an integer is undefined.
    const qint64 n = std::isfinite(seconds) && seconds > 0 ? qint64(std::round(seconds)) : 0;
    if (n < 60)
        return QString::number(n) + u's';
    if (n < 3600) {
        const qint64 s = n % 60;
        const QString minutes = QString::number(n / 60) + u'm';
        return s == 0 ? minutes : minutes + u' ' + QString::number(s) + u's';
    }
    // Leftover seconds are dropped: 7199 gives "1h 59m".
    return QString::number(n / 3600) + QStringLiteral("h ") + QString::number(n % 3600 / 60) + u'm';
}
