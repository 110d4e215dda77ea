#pragma once

#include "github/gh_notification.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class Defaults;
class Mission;

// A pull request's checks have finished: what the desktop shows.
struct ChecksNotice {
    QString identifier; // "checks-" + the repository + "#" + the number
    QString title;      // "Checks failed" or "Checks passed"
    QString subtitle;   // the repository, " #", the number
    QString body;       // the pull request's title
    QString repo;
    qint64 number = 0;

    friend bool operator==(const ChecksNotice&, const ChecksNotice&) = default;
};

// The one poster of desktop notifications, owned by the application model.
//
// This build keeps the bookkeeping and leaves the posting to the desktop
// integration, which connects to the two signals; without it nothing is
// shown. GUI thread only.
class Notifier final : public QObject {
    Q_OBJECT
public:
    // Reads its switches from `defaults` (the shared store when none) and
    // asks `active` whether the user is in the application (the
    // application's state when not given).
    explicit Notifier(QObject* parent = nullptr);
    Notifier(Defaults& defaults, std::function<bool()> active, QObject* parent = nullptr);

    // The application has the user's attention.
    static bool applicationActive();

    // Looks at the unread threads only and remembers their ids as seen. The
    // first call only records; later calls emit the unread threads not seen
    // before with newThreads (not when there are none).
    void notifyNew(const QList<GHNotification>& notifications);
    // Passes on a mission whose run has ended done or failed.
    void notifyMissionEnded(Mission* mission);
    // A pull request's running checks have all finished. Passed on as
    // checksFinished only with "notify.on" set, the group of the user's own
    // items ("notify.yours", on unless stored false) on, and the user away
    // from the application, which shows a toast of its own.
    void checksFailed(const QString& repo, qint64 number, const QString& title, bool failed);

Q_SIGNALS:
    // Unread threads that are new in this run, in the order given.
    void newThreads(const QList<GHNotification>& threads);
    void missionEnded(Mission* mission);
    void checksFinished(const ChecksNotice& notice);

private:
    Defaults* m_defaults;
    std::function<bool()> m_active;
    QSet<QString> m_seen;
    bool m_recorded = false;
};
