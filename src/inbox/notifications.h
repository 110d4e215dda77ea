#pragma once

#include "github/gh_notification.h"

#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

class Session;

// The user's GitHub notifications: the unread threads and the recent ones,
// newest first, with how many are unread, and marking them read.
//
// Both properties are observed; a write of an equal list is silent. Threads:
// GUI thread only; the tasks hold the object weakly.
class Notifications final : public QObject {
    Q_OBJECT
public:
    explicit Notifications(Session& session, QObject* parent = nullptr);

    const QList<GHNotification>& notifications() const { return m_notifications; }
    void setNotifications(const QList<GHNotification>& value);
    // Derived: how many of `notifications` are unread.
    int unreadCount() const { return m_unreadCount; }

    // `notifications` becomes the unread threads (at most 10 pages of 50) and the 30
    // most recent ones they lack, newest first; the unread threads go out
    // with unreadLoaded. A failed unread request changes nothing; a failed
    // recent one narrows the list to the unread. Nothing without a client or
    // in showcase mode. Never throws.
    QCoro::Task<> load();
    // Marks an unread notification read at once in `notifications` (when an
    // equal entry is there) and tells GitHub in the background, the outcome
    // unread and unreported. Nothing without a client; an id that is not a
    // name segment is never sent.
    void markRead(const GHNotification& notification);
    // Marks every notification read at once and tells GitHub in the
    // background; nothing without a client or when none is unread.
    void markAllRead();

Q_SIGNALS:
    void notificationsChanged();
    void unreadCountChanged();

    // A load brought these unread threads (the desktop notifier looks for
    // news among them).
    void unreadLoaded(const QList<GHNotification>& unread);

private:
    Session& m_session;
    QList<GHNotification> m_notifications;
    int m_unreadCount = 0;
};
