#pragma once

#include "github/gh_notification.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class Mission;

// The one poster of desktop notifications, made on first use.
//
// This build keeps the bookkeeping and leaves the posting to two hooks that
// the desktop integration fills: without them nothing is shown. GUI thread
// only.
class Notifier {
public:
    static Notifier& shared();

    // Gets the unread threads that are new in this run, in the order given.
    std::function<void(const QList<GHNotification>&)> postThreads;
    // Gets a mission whose run has ended.
    std::function<void(const Mission&)> postMissionEnded;

    // Looks at the unread threads only and remembers their ids as seen. The
    // first call of a run only records; later calls hand the unread threads
    // not seen before to postThreads (not called when there are none).
    void notifyNew(const QList<GHNotification>& notifications);
    // Hands the mission to postMissionEnded when set.
    void missionEnded(const Mission& mission);

    // Back to the state of a new run: nothing seen, the next call records
    // only. Tests only.
    void forgetForTesting();

private:
    QSet<QString> m_seen;
    bool m_recorded = false;
};
