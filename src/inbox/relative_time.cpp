/*
 * Reads ISO 8601 stamps and words their age for display. Both wordings parse the stamp first and
 * give an empty string when that fails. The long form settles "yesterday" by local calendar date
 * and otherwise builds on the short form, so the two share their thresholds.
 */
#include "inbox/relative_time.h"

#include "github/iso_date.h"

#include <QLocale>

#include <algorithm>

std::optional<QDateTime> isoDateParser(QStringView text)
{
    if (text.endsWith(u'Z'))
        return IsoDate::parse(text);
    // The date and time, then "+hh:mm" or "-hh:mm".
    if (text.size() != 25 || (text[19] != u'+' && text[19] != u'-') || text[22] != u':')
        return std::nullopt;
    // The first 19 characters are read as if they were UTC, and the offset is taken off
    // afterwards.
    const QString utcForm = text.first(19).toString() + QLatin1Char('Z');
    const std::optional<QDateTime> local = IsoDate::parse(utcForm);
    if (!local)
        return std::nullopt;
    bool hoursOk = false, minutesOk = false;
    const QStringView hoursText = text.sliced(20, 2), minutesText = text.sliced(23, 2);
    const int hours = hoursText.toInt(&hoursOk), minutes = minutesText.toInt(&minutesOk);
    // toInt() also accepts a sign, so "+5" would pass as hours without this check.
    const bool digitsOnly = std::all_of(hoursText.begin(), hoursText.end(), [](QChar c) { return c.isDigit(); })
        && std::all_of(minutesText.begin(), minutesText.end(), [](QChar c) { return c.isDigit(); });
    if (!hoursOk || !minutesOk || !digitsOnly || hours > 23 || minutes > 59)
        return std::nullopt;
    // Local time is ahead of UTC for a plus sign, hence the negated shift: 12:00:00+02:00 gives
    // 7200 seconds and becomes 10:00:00Z.
    const int offset = (hours * 3600 + minutes * 60) * (text[19] == u'-' ? -1 : 1);
    return local->addSecs(-offset);
}

QString relativeTimeShort(const QString& time, const QDateTime& now)
{
    const std::optional<QDateTime> at = isoDateParser(time);
    if (!at)
        return {};
    const double age = double(at->msecsTo(now)) / 1000;
    // A stamp in the future has a negative age and also reads "now".
    if (age < 60)
        return QStringLiteral("now");
    if (age < 3600)
        return QString::number(qint64(age / 60)) + QLatin1Char('m');
    if (age < 86400)
        return QString::number(qint64(age / 3600)) + QLatin1Char('h');
    if (age < 2592000)
        return QString::number(qint64(age / 86400)) + QLatin1Char('d');
    return QLocale().toString(at->toLocalTime().date(), QStringLiteral("MMM d"));
}

QString relativeTimeLong(const QString& time, const QDateTime& now)
{
    const std::optional<QDateTime> at = isoDateParser(time);
    if (!at)
        return {};
    // Tested before the age, so 23:00 seen at 01:00 reads "yesterday" and not "2h ago".
    if (at->toLocalTime().date() == now.toLocalTime().date().addDays(-1))
        return QStringLiteral("yesterday");
    const QString shortText = relativeTimeShort(time, now);
    if (shortText == QLatin1String("now"))
        return QStringLiteral("just now");
    // The text is not empty here, since the same stamp parsed above. A date ends in its day number
    // and so gets no " ago".
    const QChar last = shortText.back();
    if ((last == u'm' || last == u'h' || last == u'd') && shortText.front().isDigit())
        return shortText + QLatin1String(" ago");
    return shortText;
}
