#pragma once

#include "compose/recent_push.h"

#include <QDateTime>
#include <QWidget>

class Compose;
class KitLabel;
class StyledButton;

// The offer of a pull request for a branch the user pushed lately: the
// branch, its age at `now` (kept current while shown) and how many more
// pushes wait ("· +2 more"), an "open pr" button that opens the new pull
// request with that branch as head, and a cross that hides the push until
// its next commit. GUI thread only.
class RecentPushBanner : public QWidget {
    Q_OBJECT
public:
    RecentPushBanner(Compose& compose, RecentPush push, int more, const QDateTime& now, QWidget* parent = nullptr);

    const RecentPush& push() const { return m_push; }
    int more() const { return m_more; }
    QString detailText() const;
    StyledButton* openButton() const { return m_open; }
    QWidget* hideButton() const { return m_hide; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Compose& m_compose;
    const RecentPush m_push;
    const int m_more;
    QDateTime m_now; // of the age shown
    KitLabel* m_detail;
    StyledButton* m_open;
    QWidget* m_hide;
};
