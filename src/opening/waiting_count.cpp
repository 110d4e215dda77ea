/*
 * Counts waiting conversations from people, drawing on the inbox's list once everything is loaded
 * and on the opener's until then, with the same filter for both.
 */
#include "opening/waiting_count.h"

#include "inbox/inbox.h"
#include "inbox/waiting_people.h"
#include "opening/opener.h"

int waitingCount(const Inbox& inbox, const Opener& opener, const QDateTime& now)
{
    QList<Conversation> waiting;
    if (inbox.everywhereLoaded()) {
        for (const InboxItem& item : inbox.allWaiting())
            waiting.append(item.item);
    } else {
        waiting = opener.waitingThreads();
    }
    return waitingFromPeople(waiting, inbox.hidden(), inbox.senders(), now);
}
