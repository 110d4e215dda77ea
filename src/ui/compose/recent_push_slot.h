#pragma once

#include <QWidget>

class Compose;
class ModelClock;
class Navigation;
class RecentPushBanner;

// Where the list column shows the recent-push banner: on the tabs waiting,
// pulls and issues while there is a recent push, the newest with the count
// of the others, 14 points above the list; nothing otherwise. It follows the
// tab and the pushes itself. GUI thread only.
class RecentPushSlot : public QWidget {
    Q_OBJECT
public:
    RecentPushSlot(Compose& compose, Navigation& navigation, ModelClock& clock, QWidget* parent = nullptr);

    RecentPushBanner* banner() const { return m_banner; }

private:
    void refresh();

    Compose& m_compose;
    Navigation& m_navigation;
    ModelClock& m_clock;
    RecentPushBanner* m_banner = nullptr;
};
