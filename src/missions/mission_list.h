#pragma once

#include "core/change_coalescer.h"
#include "agents/agent.h"
#include "agents/mission.h"
#include "core/task_slot.h"
#include "missions/mission_log_store.h"
#include "model/app_section.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

class JsonFileWriter;
class ModelClock;
class Overlays;
class Repositories;
class Session;

// The missions of this run and the file that keeps them between runs
// ("missions.json" in the data folder, shared with other runs), the agents
// that can run them, and the engine's side of starting, continuing, deleting
// and quitting them.
//
// Every property is observed: a write of an equal value is silent. Missions
// put into the list are made with the list as their QObject parent. Setting
// written through Defaults::shared() on every write: "missionAgent"
// (agentID), read back when made.
//
// Threads: GUI thread only; the debounced save waits on the ModelClock, and
// the file is read back, merged and written on the JsonFileWriter's thread.
// The tasks hold the object weakly.
class MissionList final : public QObject {
    Q_OBJECT
public:
    MissionList(Session& session, Repositories& repositories, Overlays& overlays, ModelClock& clock,
        JsonFileWriter& writer, QObject* parent = nullptr);

    // ---- Observed ----
    // The agents installed on this machine.
    const QList<Agent>& agents() const { return m_agents; }
    void setAgents(const QList<Agent>& value);
    // The agent new missions start with.
    const QString& agentID() const { return m_agentID; }
    void setAgentID(const QString& value);
    // Raised by one when an agent's remembered model changes, so views read it again.
    int agentModelTick() const { return m_agentModelTick; }
    void setAgentModelTick(int value);
    const QList<Mission*>& missions() const { return m_missions; }
    // The same missions as views see them.
    QList<MissionFace*> faces() const { return {m_missions.begin(), m_missions.end()}; }
    // Adopts the missions that join: their changed schedules a save, their
    // runEnded becomes missionEnded. Missions that leave are let go.
    void setMissions(const QList<Mission*>& value);
    const std::optional<QUuid>& selectedMission() const { return m_selectedMission; }
    void setSelectedMission(const std::optional<QUuid>& value);
    // The mission whose message box has the keyboard.
    const std::optional<QUuid>& missionBoxFocus() const { return m_missionBoxFocus; }
    void setMissionBoxFocus(const std::optional<QUuid>& value);
    MissionsPane missionsPane() const { return m_missionsPane; }
    void setMissionsPane(MissionsPane value);

    // ---- Derived ----
    // The first mission, in list order, of the repository named exactly
    // `fullName` started from conversation `number` that is active, has a
    // worktree or has a pull request; none otherwise.
    Mission* missionForPull(const QString& fullName, qint64 number) const;
    // The same for the mission that works on pull request `number` (its target).
    Mission* missionForPullRequest(const QString& fullName, qint64 number) const;
    // The web addresses of the pull requests the missions opened.
    QSet<QString> pullRequestURLs() const;
    // The mission of `missions` with the id; none without one.
    Mission* missionWithId(const std::optional<QUuid>& id) const;
    // Preparing or running.
    static bool isActive(const MissionFace& mission);

    // ---- The missions file ----
    // The first call reads the file: entries this run cannot turn into
    // missions (not objects, not decodable, of a repository or agent not
    // available now) are kept (keptRecords) and written back as they were;
    // the missions go in front of `missions`, `restored` becomes true at once,
    // and their diffs load afterwards, one after another. A missing file only
    // sets the flag; a damaged one (not JSON, not an array) is first copied
    // aside as "missions.unreadable-<seconds since 1970 by the model's
    // clock>.json". Restored missions schedule a save (their state may have
    // changed on the way back). Showcase mode reads nothing. Never throws.
    QCoro::Task<> load();
    // Hands the writer the missions file: the records of `missions` in list
    // order (taken now), then the entries of the file on disk as the writer
    // finds it (else `keptRecords`) that are no mission of this run and not
    // among the removed ones. Does nothing before the file was read or in
    // showcase mode; failures are silent and leave the file as it was.
    void save();
    // save one second from now on the model's clock, replacing the save that
    // is pending: a burst of changes ends in one save. Changes that keep
    // coming are saved no later than three seconds after the first unsaved one.
    void scheduleSave();
    // The file was read (or needn't be): saves go through from then on.
    bool restored() const { return m_restored; }
    // Entries of the file read back that did not become missions.
    const QList<QJsonValue>& keptRecords() const { return m_keptRecords; }
    // Ids (upper-case UUID text) of the missions deleted during the run.
    const QSet<QString>& removedMissions() const { return m_removedMissions; }
    // Each mission's whole log is appended to its log file by the saves (the
    // record keeps the last lines only); a deleted mission's file goes with
    // it, and files of no mission in the file read back are swept by the
    // first save.
    const MissionLogStore& logs() const { return m_logs; }

    // ---- The engine's side ----
    // A new mission made from `options`, put at the front of `missions` and
    // saved before its agent starts (`outsideTextConfirmed` goes to the
    // start, and the log records it for outside text). Returns it at once;
    // the run's own failures go to its log.
    Mission* startMission(const Mission::Options& options, bool outsideTextConfirmed);
    // A new mission made from `options`, put at the front of `missions` and
    // saved; nothing of it runs yet.
    Mission* addMission(const Mission::Options& options);
    // How a follow-up runs: the model for its agent, and whether it only
    // plans.
    struct FollowUpRun {
        std::optional<QString> model;
        bool planning = false;
    };
    // A follow-up of a finished mission with `agent`, run as `run` says,
    // within the spending cap, else a toast. `outside`
    // labels text written by other people: it marks the mission untrusted,
    // and reaches an agent that runs commands without asking only with
    // `outsideTextConfirmed`; a refusal says why in the mission's log.
    // False when refused.
    bool followUp(MissionFace* mission, const QString& text, const Agent& agent, const FollowUpRun& run,
        const std::optional<QString>& outside, bool outsideTextConfirmed);
    // A message to a mission that is on: sent at once when the agent takes
    // it, else once the run ends; with `interrupt`, after stopping the run.
    // `outside` as for followUp; false when the engine refused the text.
    bool message(MissionFace* mission, const QString& text, const std::optional<QString>& outside, bool interrupt,
        bool outsideTextConfirmed);
    // Goes ahead with the plan `mission` brought back (`editedPlan` when the
    // person changed it), with its own agent and model, within the spending
    // cap (else a toast). Returns at once.
    void continueMission(
        MissionFace* mission, const std::optional<QString>& editedPlan, bool outsideTextConfirmed = false);
    // Removes `mission` for good: its worktree and branch (Mission::remove),
    // its place in `missions`, the selection of it, and its entry in the
    // missions file, which is saved at once. The mission object stays with
    // the list, its parent, so whoever still holds it finds it intact. When
    // Mission::remove kept the worktree (its uncommitted work could not be
    // copied to the Trash), the mission stays listed and stored and a toast
    // says why; deleting it again tries again. Never throws.
    QCoro::Task<> deleteMission(MissionFace* mission);
    // The application is quitting: every mission stops (Mission::quitAll:
    // SIGTERM to every running agent, one shared grace, then SIGKILL) and the
    // missions file is saved. Blocks the GUI thread for the grace.
    void shutDown();

    // The model of a run of `agent` on the repository `fullName`: none for
    // an agent that takes none; the one the person's extra arguments already
    // name; else the one remembered for the repository and agent.
    static std::optional<QString> chosenModel(const QString& fullName, const Agent& agent);

    // Whether the spending cap refuses another run of `mission` by `agent`,
    // after showing the toast that says so. Only a cap above 0 counts, and
    // only for an agent that takes a spending limit.
    bool capRefuses(const MissionFace& mission, const Agent& agent);
    // The spending cap `mission` has reached for another run of `agent`;
    // none while it may run.
    static std::optional<double> capReached(const MissionFace& mission, const Agent& agent);

    // ---- One change for views ----
    // One flag per observed property above.
    enum class Change : ChangeCoalescer::Flags {
        agents = 1u << 0,
        agentID = 1u << 1,
        agentModelTick = 1u << 2,
        missions = 1u << 3,
        selectedMission = 1u << 4,
        missionBoxFocus = 1u << 5,
        missionsPane = 1u << 6,
    };
    Q_DECLARE_FLAGS(Changes, Change)
    // Every change of the missions list within one turn of the event loop, as one
    // `changed(flags)` after it: what views listen to.
    ChangeCoalescer& changes() { return m_changes; }

Q_SIGNALS:
    void agentsChanged();
    void agentIDChanged();
    void agentModelTickChanged();
    void missionsChanged();

    // A mission's run ended done or failed.
    void missionEnded(Mission* mission);
    // A mission came to rest: done, failed or stopped.
    void missionSettled(Mission* mission);

private:
    ChangeCoalescer m_changes;
    bool m_quitting = false;
    void adopt(Mission* mission);

    Session& m_session;
    Repositories& m_repositories;
    Overlays& m_overlays;
    ModelClock& m_clock;
    JsonFileWriter& m_writer;
    TaskSlot m_saveSlot;
    std::optional<QDateTime> m_unsavedSince; // the first change since the last save
    QDateTime m_lastChange;
    static QCoro::Task<> saveWhenDue(QPointer<MissionList> list, Cancellation cancel);

    bool m_restored = false;
    QList<QJsonValue> m_keptRecords;
    QSet<QString> m_removedMissions;
    MissionLogStore m_logs;

    QList<Agent> m_agents;
    QString m_agentID = QStringLiteral("claude");
    int m_agentModelTick = 0;
    QList<Mission*> m_missions;
    std::optional<QUuid> m_selectedMission;
    std::optional<QUuid> m_missionBoxFocus;
    MissionsPane m_missionsPane = MissionsPane::missions;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MissionList::Changes)
