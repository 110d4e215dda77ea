/*
 * Turns a time stamp into a short age or, from 30 days on, a date. The long form builds on the
 * short one and rewords its result.
 */
#include "records/relative_time.h"

#include "github/iso_date.h"
#include "records/month_day.h"

QString relativeTimeShort(const QString& time, const QDateTime& now)
{
    const std::optional<QDateTime> at = isoDateParser(time);
    if (!at)
        return {};
    // A future time gives a negative age and so falls under "now".
    const double age = double(at->msecsTo(now)) / 1000;
    if (age < 60)
        return QStringLiteral("now");
    if (age < 3600)
        return QString::number(qint64(age / 60)) + QLatin1Char('m');
    // The cast drops the fraction: 5400 seconds are 1.5 hours and show as "1h".
    if (age < 86400)
        return QString::number(qint64(age / 3600)) + QLatin1Char('h');
    if (age < 2592000)
        return QString::number(qint64(age / 86400)) + QLatin1Char('d');
    return monthAndDay(at->toLocalTime().date());
}

QString relativeTimeLong(const QString& time, const QDateTime& now)
{
    const std::optional<QDateTime> at = isoDateParser(time);
    if (!at)
        return {};
    // This goes by calendar day and must come first: at 01:00, a time from 23:00 the evening
    // before is "yesterday", not "2h ago".
    if (at->toLocalTime().date() == now.toLocalTime().date().addDays(-1))
        return QStringLiteral("yesterday");
    const QString shortText = relativeTimeShort(time, now);
    if (shortText == QLatin1String("now"))
        return QStringLiteral("just now");
    const QChar last = shortText.back();
    // "5m" starts with a digit and ends in a unit, so it gains " ago"; "Mar 5" does neither.
    if ((last == u'm' || last == u'h' || last == u'd') && shortText.front().isDigit())
        return shortText + QLatin1String(" ago");
    return shortText;
}
