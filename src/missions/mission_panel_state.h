#pragma once

#include "agents/mission_face.h"
#include "github/gh_repo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the missions side panel shows of one repository, and when it scrolls
// itself to the end. Pure values and a small state machine, tested without
// widgets. GUI thread (it reads Missions).
namespace MissionPanelState {

// The missions of `repo` from the oldest to the newest (`all` holds the
// newest first); empty without a repository.
QList<MissionFace*> missionsOf(const QList<MissionFace*>& all, const std::optional<GHRepo>& repo);
// Of `missions` (oldest first), those at work plus the newest, in order.
QList<MissionFace*> shown(const QList<MissionFace*>& missions);
// For the last two shown missions: id, log size, status title and number of
// follow-ups, so that a change of any of them shows.
QStringList changeKeys(const QList<MissionFace*>& shown);

// "~/" and the repository's name; "~/github" without one.
QString headerLabel(const std::optional<GHRepo>& repo);
// "Missions in " and the full name; empty without a repository.
QString headerTip(const std::optional<GHRepo>& repo);
// "2 earlier missions", "1 earlier mission".
QString earlierText(qsizetype hidden);

// How near the end counts as at the end.
inline constexpr double nearEnd = 60;
bool isNearEnd(double offset, double visibleHeight, double contentHeight);

// Whether the panel keeps itself scrolled to the end, and when it scrolls.
class Following {
public:
    enum class Scroll { none, animated, instant };
    struct Snapshot {
        QStringList changeKeys;
        qsizetype shownCount = 0;
        QString repo;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };

    bool following() const { return m_following; }
    // The scroll position moved or the view resized.
    void geometryChanged(double offset, double visibleHeight, double contentHeight);
    // What the panel shows now: the first snapshot is the panel's first
    // showing (it opens at the end by itself); afterwards a change of
    // repository scrolls at once, a change in the number of shown missions
    // scrolls animated, both turning following on; new change keys scroll
    // animated only while following.
    Scroll update(const Snapshot& now);

private:
    bool m_following = true;
    std::optional<Snapshot> m_last;
};

}
