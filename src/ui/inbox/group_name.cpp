/*
 * Tests an update's age from newest to oldest and returns at the first match, so the order of the
 * tests decides the group.
 */
#include "ui/inbox/group_name.h"

#include "inbox/relative_time.h"

QString ageGroupName(const QString& updated, const QDateTime& now)
{
    const std::optional<QDateTime> time = isoDateParser(updated);
    if (!time)
        return QStringLiteral("earlier");
    const qint64 seconds = time->secsTo(now);
    // Tested before the calendar day, so at 00:10 an update from 23:50 is still "last hour".
    if (seconds < 3600)
        return QStringLiteral("last hour");
    const QDate day = time->toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today)
        return QStringLiteral("today");
    if (day == today.addDays(-1))
        return QStringLiteral("yesterday");
    if (seconds < 604800)
        return QStringLiteral("this week");
    if (seconds < 2592000)
        return QStringLiteral("this month");
    return QStringLiteral("earlier");
}
