/*
 * Converts between QDateTime and text in whole seconds. isoDateParser rewrites a time with an
 * offset into the Z form, lets IsoDate::parse check its fields, and then shifts the result to UTC,
 * so both forms share the same range checks.
 */
#include "github/iso_date.h"

#include <algorithm>

namespace IsoDate {
namespace {

// Reads exactly `count` ASCII digits at `at`, or -1.
int digits(QStringView text, qsizetype at, int count)
{
    // The caller must have checked the length, as the index isn't bounded here. At most four
    // digits are asked for, so the value can't overflow.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[at + i];
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

}

std::optional<QDateTime> parse(QStringView text)
{
    // YYYY-MM-DDTHH:MM:SSZ
    if (text.size() != 20 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':'
        || text[16] != u':' || text[19] != u'Z')
        return std::nullopt;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    // These reject what digits alone allow, such as February 30, hour 24 or second 60.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

QString format(const QDateTime& date)
{
    const QDateTime utc = date.toUTC();
    // Cuts down instead of rounding: 09:30:00.750 is written as 09:30:00Z.
    const QDateTime whole = utc.addMSecs(-utc.time().msec());
    return whole.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

}

std::optional<QDateTime> isoDateParser(QStringView text)
{
    if (text.endsWith(u'Z'))
        return IsoDate::parse(text);
    // The date and time, then "+hh:mm" or "-hh:mm".
    if (text.size() != 25 || (text[19] != u'+' && text[19] != u'-') || text[22] != u':')
        return std::nullopt;
    const QString utcForm = text.first(19).toString() + QLatin1Char('Z');
    const std::optional<QDateTime> local = IsoDate::parse(utcForm);
    if (!local)
        return std::nullopt;
    bool hoursOk = false, minutesOk = false;
    const QStringView hoursText = text.sliced(20, 2), minutesText = text.sliced(23, 2);
    const int hours = hoursText.toInt(&hoursOk), minutes = minutesText.toInt(&minutesOk);
    // toInt alone would accept a sign, as in "+5", so each character must be a digit too.
    const bool digitsOnly = std::all_of(hoursText.begin(), hoursText.end(), [](QChar c) { return c.isDigit(); })
        && std::all_of(minutesText.begin(), minutesText.end(), [](QChar c) { return c.isDigit(); });
    if (!hoursOk || !minutesOk || !digitsOnly || hours > 23 || minutes > 59)
        return std::nullopt;
    // "+02:00" gives 7200, and subtracting it turns 09:30 into 07:30 UTC; "-05:00" gives -18000,
    // which adds five hours.
    const int offset = (hours * 3600 + minutes * 60) * (text[19] == u'-' ? -1 : 1);
    return local->addSecs(-offset);
}
