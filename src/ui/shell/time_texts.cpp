/*
 * Spans are counted in whole seconds and cut by integer division rather than rounded, so each
 * function only has to pick the largest fitting unit.
 */
#include "ui/shell/time_texts.h"

#include <QLocale>

QString elapsedText(const QDateTime& date, const QDateTime& now)
{
    const qint64 s = std::max<qint64>(date.msecsTo(now) / 1000, 0);
    if (s < 60)
        return QStringLiteral("%1s").arg(s);
    if (s < 3600)
        return QStringLiteral("%1m").arg(s / 60);
    // 7500 seconds give 7500 / 3600 = 2 hours and (7500 % 3600) / 60 = 5 minutes: "2h 5m".
    return QStringLiteral("%1h %2m").arg(s / 3600).arg((s % 3600) / 60);
}

QString agoText(const QDateTime& date, const QDateTime& now)
{
    const qint64 s = date.msecsTo(now) / 1000;
    if (s < 10)
        return QStringLiteral("just now");
    if (s < 60)
        return QStringLiteral("%1s ago").arg(s - s % 5);
    return QStringLiteral("%1m ago").arg(s / 60);
}

QString clockText(const QDateTime& date)
{
    const QTime time = date.toLocalTime().time();
    const QString format = QLocale().timeFormat(QLocale::ShortFormat);
    const bool twelveHours = format.contains(u'a', Qt::CaseInsensitive);
    // Hours 0 and 12 both leave remainder 0 and must read 12; 15 becomes 3.
    const int hour = twelveHours ? (time.hour() % 12 == 0 ? 12 : time.hour() % 12) : time.hour();
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
}
