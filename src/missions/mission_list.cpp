/*
 * Keeps the list of missions and the view state around it, and passes on the missions' own
 * signals. Setters hand the new value to assignProperty together with a change flag; setMissions
 * also connects and disconnects missions, so that a change in a listed one leads to a save.
 * Lookups walk the list from the front and the first match wins. Deleting and quitting let the
 * missions finish their own part first, then save.
 */
#include "missions/mission_list.h"

#include "core/property.h"
#include "model/overlays.h"
#include "platform/defaults.h"

#include <QPointer>
#include <QSet>

MissionList::MissionList(Session& session, Repositories& repositories, Overlays& overlays, ModelClock& clock,
    JsonFileWriter& writer, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_repositories(repositories)
    , m_overlays(overlays)
    , m_clock(clock)
    , m_writer(writer)
    , m_saveSlot(this, QStringLiteral("saving the missions file"))
{
    // Assigned to the member directly, so reading the setting back neither signals a change nor
    // writes it again.
    m_agentID = Defaults::shared().string(QStringLiteral("missionAgent")).value_or(QStringLiteral("claude"));
}

void MissionList::setAgents(const QList<Agent>& value)
{
    assignProperty(this, m_agents, value, &MissionList::agentsChanged, m_changes, Change::agents);
}

void MissionList::setAgentID(const QString& value)
{
    assignProperty(this, m_agentID, value, &MissionList::agentIDChanged, m_changes, Change::agentID);
    Defaults::shared().set(QStringLiteral("missionAgent"), value);
}

void MissionList::setAgentModelTick(int value)
{
    assignProperty(
        this, m_agentModelTick, value, &MissionList::agentModelTickChanged, m_changes, Change::agentModelTick);
}

void MissionList::setMissions(const QList<Mission*>& value)
{
    // Sets, since a list read back may hold thousands of missions.
    const QSet<Mission*> kept(value.cbegin(), value.cend());
    const QSet<Mission*> held(m_missions.cbegin(), m_missions.cend());
    // Only the difference is touched: going from A, B to B, C disconnects A and adopts C. B keeps
    // its connections; adopting it again would emit missionEnded twice for each run.
    for (Mission* mission : std::as_const(m_missions)) {
        // Drops the lambda connections too, since adopt() gives them the list as their context
        // object.
        if (!kept.contains(mission))
            disconnect(mission, nullptr, this, nullptr);
    }
    for (Mission* mission : value) {
        if (!held.contains(mission))
            adopt(mission);
    }
    assignProperty(this, m_missions, value, &MissionList::missionsChanged, m_changes, Change::missions);
}

void MissionList::adopt(Mission* mission)
{
    connect(mission, &Mission::changed, this, &MissionList::scheduleSave);
    connect(mission, &Mission::runEnded, this, [this, mission] { Q_EMIT missionEnded(mission); });
    // Missions stopped as the application quits free no place for another.
    connect(mission, &Mission::settled, this, [this, mission] {
        if (!m_quitting)
            Q_EMIT missionSettled(mission);
    });
}

void MissionList::setSelectedMission(const std::optional<QUuid>& value)
{
    // Has no signal of its own: a new selection is announced through m_changes alone.
    assignProperty(m_selectedMission, value, m_changes, Change::selectedMission);
}

void MissionList::setMissionBoxFocus(const std::optional<QUuid>& value)
{
    assignProperty(m_missionBoxFocus, value, m_changes, Change::missionBoxFocus);
}

void MissionList::setMissionsPane(MissionsPane value)
{
    assignProperty(m_missionsPane, value, m_changes, Change::missionsPane);
}

Mission* MissionList::missionForPull(const QString& fullName, qint64 number) const
{
    // A resting mission without worktree or pull request is passed over, so a match further down
    // can still be found.
    for (Mission* mission : m_missions) {
        if (mission->repo().fullName == fullName && mission->issue() == number
            && (isActive(*mission) || mission->worktree() || mission->prURL()))
            return mission;
    }
    return nullptr;
}

Mission* MissionList::missionForPullRequest(const QString& fullName, qint64 number) const
{
    for (Mission* mission : m_missions) {
        if (mission->repo().fullName == fullName && mission->target() && mission->target()->pr == number
            && (isActive(*mission) || mission->worktree() || mission->prURL()))
            return mission;
    }
    return nullptr;
}

Mission* MissionList::missionWithId(const std::optional<QUuid>& id) const
{
    if (!id)
        return nullptr;
    for (Mission* mission : m_missions) {
        if (mission->id() == *id)
            return mission;
    }
    return nullptr;
}

bool MissionList::isActive(const MissionFace& mission)
{
    return mission.status().is(Mission::Status::Kind::preparing) || mission.status().is(Mission::Status::Kind::running);
}

QSet<QString> MissionList::pullRequestURLs() const
{
    QSet<QString> urls;
    for (const Mission* mission : m_missions) {
        if (mission->prURL())
            urls.insert(*mission->prURL());
    }
    return urls;
}

QCoro::Task<> MissionList::deleteMission(MissionFace* face)
{
    Mission* mission = qobject_cast<Mission*>(face);
    // The list may be destroyed during the wait, so no member may be touched after the co_await
    // until this pointer is checked.
    const QPointer<MissionList> self(this);
    const QUuid id = mission->id();
    const std::optional<QString> kept = co_await mission->remove();
    if (!self)
        co_return;
    // The work would be lost with nothing left to find it by: the mission stays
    // for another try.
    if (kept) {
        m_overlays.showToast(*kept);
        co_return;
    }
    // Must come before the save, which merges in entries found on disk and would otherwise write
    // the deleted mission back.
    m_removedMissions.insert(id.toString(QUuid::WithoutBraces).toUpper());
    m_logs.remove(id);
    QList<Mission*> rest = m_missions;
    rest.removeIf([&id](const Mission* listed) { return listed->id() == id; });
    setMissions(rest);
    // The list no longer holds the mission here, so a selection left on its id would find nothing.
    if (m_selectedMission == id)
        setSelectedMission(std::nullopt);
    save();
}

void MissionList::shutDown()
{
    // A copy: stopping changes missions, and their signals reach the list meanwhile.
    const QList<Mission*> missions = m_missions;
    // Set before quitAll, so a `settled` that arrives while missions stop isn't passed on as
    // missionSettled. The save comes last because it takes the records at that moment, after the
    // stopping.
    m_quitting = true;
    Mission::quitAll(missions);
    save();
}
