#pragma once

#include "inbox/inbox_item.h"
#include "records/senders.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

// Which waiting pull requests get a review draft of their own, and the
// record of those already handed to one. Pure; any thread.

// The drafts recorded within the last 30 days, key to when, from the stored
// value (an object of ISO 8601 texts); a stored value of any other shape
// counts as empty.
QHash<QString, QDateTime> recentDraftsDone(const QJsonValue& stored, const QDateTime& now);

// The stored form of `done`.
QJsonValue draftsDoneValue(const QHash<QString, QDateTime>& done);

// How many of `done` fall on the local calendar day of `now`.
int draftsDoneToday(const QHash<QString, QDateTime>& done, const QDateTime& now);

// The items, in their order, whose review is asked of the user on an open
// pull request that is not a draft, by someone who does not count as a bot,
// updated at or after `since` (ISO 8601 texts compare in time order), and
// whose key is not in `skip`.
QList<InboxItem> draftCandidates(
    const QList<InboxItem>& waiting, const QString& since, const QSet<QString>& skip, const Senders& senders);
