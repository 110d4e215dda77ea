#pragma once

#include "inbox/inbox_item.h"
#include "records/senders.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The order of the waiting inbox and its age groups. Pure; any thread. Days
// are calendar days of the local time zone.

// How old `stamp` is at `now`, as a group: 0 less than an hour (or in the
// future), 1 earlier the same day, 2 the day before, 3 less than 7 days,
// 4 less than 30 days, 5 older or not readable (isoDateParser).
int ageBucket(const QString& stamp, const QDateTime& now);

// Whether `a` goes before `b` at `now`: people before bots (isBotLogin with
// `senders`), then the younger age group, then the more urgent reason, then
// the greater `updated` text (the later time). Equal on all four: neither.
bool waitingOrder(const InboxItem& a, const InboxItem& b, const QDateTime& now, const Senders& senders);

// `items` sorted by waitingOrder at the one time `now`; items equal in the
// order keep theirs. Each stamp is read once.
QList<InboxItem> sortedWaiting(const QList<InboxItem>& items, const QDateTime& now, const Senders& senders);

// The name of the group a row falls in: "bots" for a bot's item on the two
// waiting tabs (`botsApart`), else its age group's "last hour", "today",
// "yesterday", "this week", "this month" or "earlier".
QString inboxGroupName(const Conversation& item, const QDateTime& now, bool botsApart, const Senders& senders);
