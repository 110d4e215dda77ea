#pragma once

#include "github/rate_limit.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class MissionList;
class Navigation;
class Repositories;

// The thin line at the foot of a split screen's detail panel, shown only while
// there is something to report: running missions (the first, its agent, title
// and running time, and how many more), a failed sync (when `showsSync`), a
// GitHub rate limit running low, or an update ready to install; then it also
// says when the inbox last synced. Otherwise hidden, taking no space.
//
// Clicking the missions item opens the first running mission; clicking the
// update item emits updateRequested. The update's version is handed in with
// setUpdateAvailable by whoever watches for updates. Times tick on the
// window's model clock. GUI thread only; the sources outlive the bar.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    StatusBar(Repositories& repositories, Navigation& navigation, MissionList& missions, bool showsSync,
        QWidget* parent = nullptr);

    void setShowsSync(bool showsSync);
    void setUpdateAvailable(const std::optional<QString>& version);

    // The snapshot to warn about at `now`: one whose reset is ahead and whose
    // remaining requests are below 500 (limits under 5000) or a tenth of the
    // limit; none otherwise.
    static std::optional<RateLimit::Snapshot> lowRateLimit(
        const std::optional<RateLimit::Snapshot>& snapshot, const QDateTime& now);

Q_SIGNALS:
    void updateRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    QWidget* missionItem();
    QWidget* syncLine();

    Repositories& m_repositories;
    Navigation& m_navigation;
    MissionList& m_missions;
    bool m_showsSync;
    std::optional<QString> m_update;
};
