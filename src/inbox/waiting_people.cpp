/*
 * Counts in a single pass, copying no conversation; hidden items and bots drop out, and an empty
 * list gives 0.
 */
#include "inbox/waiting_people.h"

int waitingFromPeople(
    const QList<Conversation>& waiting, const HiddenItems& hidden, const Senders& senders, const QDateTime& now)
{
    int people = 0;
    for (const Conversation& item : waiting)
        if (!isHiddenNow(hidden, item, now) && !isBotLogin(item.author, senders))
            ++people;
    return people;
}
