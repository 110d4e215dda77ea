#pragma once

#include "github/gh_notification.h"

#include <QList>

class Mission;

// The one poster of desktop notifications, made on first use.
class Notifier {
public:
    static Notifier& shared();
    // Posts the unread threads not seen before in this run.
    void notifyNew(const QList<GHNotification>& notifications);
    // Posts that a mission's run has ended.
    void missionEnded(const Mission& mission);
};
