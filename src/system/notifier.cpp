#include "system/notifier.h"

Notifier& Notifier::shared()
{
    static Notifier notifier;
    return notifier;
}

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
    if (!firstLook && !fresh.isEmpty() && postThreads)
        postThreads(fresh);
}

void Notifier::missionEnded(const Mission& mission)
{
    if (postMissionEnded)
        postMissionEnded(mission);
}

void Notifier::forgetForTesting()
{
    m_seen.clear();
    m_recorded = false;
}
