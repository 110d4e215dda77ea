/*
 * Works out which missions of one repository the panel lists, the texts around them, and when the
 * panel scrolls to its end. missionsOf turns the newest-first list round, and shown and changeKeys
 * rely on that oldest-first order. The keys go into a Snapshot, which Following::update compares
 * with the one before it. geometryChanged and update share one flag, whether the panel is
 * following its end.
 */
#include "missions/mission_panel_state.h"

#include <algorithm>

namespace MissionPanelState {

namespace {

bool atWork(const MissionFace& mission)
{
    return mission.status().is(MissionFace::Status::Kind::preparing)
        || mission.status().is(MissionFace::Status::Kind::running);
}

}

QList<MissionFace*> missionsOf(const QList<MissionFace*>& all, const std::optional<GHRepo>& repo)
{
    QList<MissionFace*> missions;
    if (!repo)
        return missions;
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if ((*it)->repo().fullName == repo->fullName)
            missions.append(*it);
    }
    return missions;
}

QList<MissionFace*> shown(const QList<MissionFace*>& missions)
{
    QList<MissionFace*> result;
    for (qsizetype i = 0; i < missions.size(); ++i) {
        // The newest mission is last, so the index test keeps it even when finished: finished A,
        // running B, finished C gives B, C.
        if (atWork(*missions[i]) || i == missions.size() - 1)
            result.append(missions[i]);
    }
    return result;
}

QStringList changeKeys(const QList<MissionFace*>& shown)
{
    QStringList keys;
    const QString dot = QStringLiteral("·");
    // The clamp matters below two missions: with one, 1 - 2 = -1 becomes 0.
    for (qsizetype i = std::max<qsizetype>(0, shown.size() - 2); i < shown.size(); ++i) {
        const MissionFace& mission = *shown[i];
        keys.append(mission.id().toString(QUuid::WithoutBraces).toUpper() + dot + QString::number(mission.log().size())
            + dot + mission.statusTitle() + dot + QString::number(mission.followUps().size()));
    }
    return keys;
}

QString headerLabel(const std::optional<GHRepo>& repo)
{
    return QStringLiteral("~/") + (repo ? repo->name : QStringLiteral("github"));
}

QString headerTip(const std::optional<GHRepo>& repo)
{
    return repo ? QStringLiteral("Missions in ") + repo->fullName : QString();
}

QString earlierText(qsizetype hidden)
{
    return QString::asprintf("%lld", static_cast<long long>(hidden)) + QStringLiteral(" earlier mission")
        + (hidden == 1 ? QString() : QStringLiteral("s"));
}

bool isNearEnd(double offset, double visibleHeight, double contentHeight)
{
    // With content 1000 high and a view of 400, an offset of 540 is the first that counts.
    return offset + visibleHeight >= contentHeight - nearEnd;
}

void Following::geometryChanged(double offset, double visibleHeight, double contentHeight)
{
    m_following = isNearEnd(offset, visibleHeight, contentHeight);
}

Following::Scroll Following::update(const Snapshot& now)
{
    // Stored before any return, so each call compares with the call just before it, even when that
    // one didn't scroll.
    const std::optional<Snapshot> last = std::exchange(m_last, now);
    if (!last)
        return Scroll::none;
    // Tested before the count and the keys, which may differ as well after a switch; the instant
    // scroll has to win.
    if (last->repo != now.repo) {
        m_following = true;
        return Scroll::instant;
    }
    if (last->shownCount != now.shownCount) {
        m_following = true;
        return Scroll::animated;
    }
    if (last->changeKeys != now.changeKeys && m_following)
        return Scroll::animated;
    return Scroll::none;
}

}
