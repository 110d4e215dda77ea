#pragma once

#include "records/conversation.h"
#include "inbox/hidden_item.h"
#include "records/senders.h"

#include <QDateTime>
#include <QList>

// How many of the waiting conversations still show (not done or snoozed at
// `now`) and were written by a person rather than a bot: the count on the
// Inbox tab. Pure.
int waitingFromPeople(
    const QList<Conversation>& waiting, const HiddenItems& hidden, const Senders& senders, const QDateTime& now);
