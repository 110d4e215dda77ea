#include "system/notifier.h"

Notifier& Notifier::shared()
{
    static Notifier notifier;
    return notifier;
}

void Notifier::notifyNew(const QList<GHNotification>&) { }

void Notifier::missionEnded(const Mission&) { }
