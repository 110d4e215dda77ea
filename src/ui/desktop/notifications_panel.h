#pragma once

#include "github/gh_notification.h"

#include <QWidget>

class ModelClock;
class Notifications;
class Opener;
class Overlays;
class QScrollArea;
class QVBoxLayout;

// The panel the top bar's bell drops down: the user's GitHub notification
// threads (the unread ones, or all of them), each opening inside the
// application, marked read one by one or all at once, and a link to the
// notifications page on GitHub. It follows `Notifications` as it changes,
// rebuilding on the next turn of the event loop (a click may have started
// the change). 420 points wide, as tall as its rows up to a scrolling list
// of 290. GUI thread.
class NotificationsPanel final : public QWidget {
    Q_OBJECT
public:
    NotificationsPanel(
        Notifications& notifications, Opener& opener, Overlays& overlays, ModelClock& clock, QWidget* parent = nullptr);

    bool showsAll() const { return m_showAll; }

private:
    void scheduleRefresh();
    void refresh();
    QWidget* makeHeader(qsizetype unread);
    QWidget* makeList(const QList<GHNotification>& threads);
    QWidget* makeRow(const GHNotification& thread);
    QWidget* makeEmptyState();
    QWidget* makeFooter(qsizetype unread);
    void setShowAll(bool value);
    // Closes the panel, then runs `action` (copied first: the panel goes).
    void closeThen(const std::function<void()>& action);

    Notifications& m_notifications;
    Opener& m_opener;
    Overlays& m_overlays;
    ModelClock& m_clock;
    QVBoxLayout* m_column;
    bool m_showAll = false;
    bool m_refreshDue = false;
};
