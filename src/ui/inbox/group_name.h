#pragma once

#include <QDateTime>
#include <QString>

// The age group a list row belongs to, as the inbox's lists and the menu-bar
// panel head them: "last hour", "today", "yesterday", "this week",
// "this month" or "earlier" (also for a time that doesn't parse), by the
// local calendar. Bots are grouped apart by the callers. Pure; any thread.
QString ageGroupName(const QString& updated, const QDateTime& now);

// The group of a bot's row on the waiting lists.
inline QString botsGroupName() { return QStringLiteral("bots"); }
