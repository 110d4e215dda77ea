#include "system/notifier.h"

void Notifier::notifyNew(const QList<GHNotification>& notifications)
{
    QList<GHNotification> fresh;
    for (const GHNotification& thread : notifications) {
        if (!thread.unread || m_seen.contains(thread.id))
            continue;
        m_seen.insert(thread.id);
        fresh.append(thread);
    }
    // The threads waiting when the application starts are not news.
    const bool firstLook = !m_recorded;
    m_recorded = true;
    if (!firstLook && !fresh.isEmpty())
        Q_EMIT newThreads(fresh);
}

void Notifier::notifyMissionEnded(Mission* mission) { Q_EMIT missionEnded(mission); }
