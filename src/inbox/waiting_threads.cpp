#include "inbox/waiting_threads.h"

QList<Conversation> waitingThreads(const QList<Conversation>& conversations, const QString& login,
    const QSet<qint64>& missionPulls, const HiddenItems& hidden, const Senders& senders, const QDateTime& now)
{
    QList<Conversation> waiting;
    for (const Conversation& c : conversations) {
        if (c.state != QStringLiteral("open"))
            continue;
        // The user's own items wait on them only when a mission opened them.
        if (c.author == login && !missionPulls.contains(c.number))
            continue;
        if (isHiddenNow(hidden, c, now))
            continue;
        waiting.append(c);
    }
    return peopleBeforeBots(waiting, senders);
}
