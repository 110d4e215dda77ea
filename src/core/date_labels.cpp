/*
 * Turns time stamps into short local texts. Each function converts to local time first and takes
 * the form from the default locale, adjusting the locale's short time format where needed.
 */
#include "core/date_labels.h"

#include <QLocale>
#include <QRegularExpression>

QString dayLabel(const QDateTime& date, const QDateTime& now)
{
    // Days are compared in local time: 23:30 UTC on Mar 5 is already Mar 6 one hour further east.
    const QDate day = date.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today)
        return QStringLiteral("today");
    // Checked before the year, so Dec 31 seen on Jan 1 is "yesterday".
    if (day == today.addDays(-1))
        return QStringLiteral("yesterday");
    const QLocale locale;
    return day.year() == today.year() ? locale.toString(day, QStringLiteral("MMM d"))
                                      : locale.toString(day, QStringLiteral("MMM d, yyyy"));
}

QString hourAndMinute(const QDateTime& date)
{
    const QLocale locale;
    // The seconds (and any fraction) go with the separator before them.
    static const QRegularExpression seconds(QStringLiteral("[^A-Za-z\\s]?s+([^A-Za-z\\s]?z+)?"));
    // "HH:mm:ss" becomes "HH:mm", and "h:mm:ss AP" becomes "h:mm AP".
    const QString format = locale.timeFormat(QLocale::ShortFormat).remove(seconds);
    return locale.toString(date.toLocalTime().time(), format);
}

QString timeLabel(const QDateTime& date)
{
    const QLocale locale;
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const bool twelveHours = format.contains(QLatin1String("ap"), Qt::CaseInsensitive);
    // The locale's separator between hours and minutes, ":" where it names none.
    QChar separator = u':';
    // "H.mm" gives "."; a letter directly before the minutes keeps ":".
    if (const qsizetype minutes = format.indexOf(u'm'); minutes > 0 && !format[minutes - 1].isLetter())
        separator = format[minutes - 1];
    const QTime time = date.toLocalTime().time();
    int hour = time.hour();
    if (twelveHours)
        hour = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1%2%3")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(separator)
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}
