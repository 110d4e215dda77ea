#pragma once

#include "records/conversation.h"
#include "inbox/hidden_item.h"
#include "records/senders.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

// The open conversations of `conversations` that wait on the user `login`:
// someone else's, or the user's own pull requests a mission opened (their
// numbers in `missionPulls`); neither done nor snoozed at `now` (`hidden`);
// people first, then bots (`senders`), each group in list order. An empty
// login (signed out) counts nothing as the user's own. Pure; any thread.
QList<Conversation> waitingThreads(const QList<Conversation>& conversations, const QString& login,
    const QSet<qint64>& missionPulls, const HiddenItems& hidden, const Senders& senders, const QDateTime& now);
