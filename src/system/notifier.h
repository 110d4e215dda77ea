#pragma once

#include "github/gh_notification.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class Mission;

// The one poster of desktop notifications, owned by the application model.
//
// This build keeps the bookkeeping and leaves the posting to the desktop
// integration, which connects to the two signals; without it nothing is
// shown. GUI thread only.
class Notifier final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Looks at the unread threads only and remembers their ids as seen. The
    // first call only records; later calls emit the unread threads not seen
    // before with newThreads (not when there are none).
    void notifyNew(const QList<GHNotification>& notifications);
    // Passes on a mission whose run has ended done or failed.
    void notifyMissionEnded(Mission* mission);

Q_SIGNALS:
    // Unread threads that are new in this run, in the order given.
    void newThreads(const QList<GHNotification>& threads);
    void missionEnded(Mission* mission);

private:
    QSet<QString> m_seen;
    bool m_recorded = false;
};
