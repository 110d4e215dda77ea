#include "missions/mission_list.h"

#include "agents/agent_args.h"
#include "agents/model_names.h"
#include "core/spawn.h"
#include "model/overlays.h"
#include "platform/defaults.h"

#include <QPointer>

namespace {

// Whether outside text labelled `label` must not go to `agent`, asked before
// a mission that doesn't carry any yet is marked: text for an agent that runs
// commands without asking goes only with the person's word, and refused text
// reaches nobody, so the mission stays as trusted as it was. The log says why.
// A mission marked already is the engine's to refuse.
bool quoteRefused(Mission& mission, const Agent& agent, const QString& label, bool confirmed)
{
    if (mission.untrusted() || confirmed || !runsCommandsWithoutAsking(agent))
        return false;
    mission.addLine(agent.name + QStringLiteral(" runs commands without asking, so text written by other people (")
            + label + QStringLiteral(") goes to it only once you confirm it."),
        Mission::Line::Kind::error);
    return true;
}

// Marks the mission as carrying outside text for `agent`'s run; false when
// that is refused.
bool takeQuote(Mission& mission, const Agent& agent, const std::optional<QString>& label, bool confirmed)
{
    if (!label)
        return true;
    if (quoteRefused(mission, agent, *label, confirmed))
        return false;
    mission.markUntrusted(*label);
    return true;
}

// Whether the engine will refuse `agent` a run of `mission` for the outside
// text the mission carries already.
bool heldBack(const Mission& mission, const Agent& agent, bool confirmed)
{
    return mission.untrusted() && !confirmed && runsCommandsWithoutAsking(agent);
}

// The person's "run anyway", in the mission's own log.
void recordConfirmation(Mission& mission, const Agent& agent, const QString& label)
{
    if (!runsCommandsWithoutAsking(agent))
        return;
    mission.addLine(QStringLiteral("you confirmed it: ") + agent.name + QStringLiteral(" works on text from ") + label
            + QStringLiteral(" although it runs commands without asking"),
        Mission::Line::Kind::info);
}

QCoro::Task<> runFollowUp(
    QPointer<Mission> mission, QString text, Agent agent, MissionList::FollowUpRun run, bool confirmed)
{
    if (!mission)
        co_return;
    co_await mission->followUp(text, agent, run.model, run.planning, confirmed);
}

}

std::optional<QString> MissionList::chosenModel(const QString& fullName, const Agent& agent)
{
    if (agent.modelFlags.isEmpty())
        return std::nullopt;
    if (std::optional<QString> named = modelFlagInArgs(agent, usableAgentArgs(agent.id)))
        return named;
    return missionModel(fullName, agent.id);
}

std::optional<double> MissionList::capReached(const MissionFace& mission, const Agent& agent)
{
    const double cap = Defaults::shared().doubleValue(QStringLiteral("missionCap"));
    if (cap <= 0 || !agent.budget || mission.cost() < cap - 0.01)
        return std::nullopt;
    return cap;
}

bool MissionList::capRefuses(const MissionFace& mission, const Agent& agent)
{
    const std::optional<double> cap = capReached(mission, agent);
    if (!cap)
        return false;
    m_overlays.showToast(QString::asprintf(
        "This mission has spent $%.2f of its $%.0f cap. Raise it in Settings › Missions.", mission.cost(), *cap));
    return true;
}

Mission* MissionList::addMission(const Mission::Options& options)
{
    Mission::Options withClock = options;
    withClock.clock = &m_clock;
    auto* created = new Mission(withClock, this);
    setMissions(QList<Mission*>{created} + m_missions);
    save();
    return created;
}

Mission* MissionList::startMission(const Mission::Options& options, bool outsideTextConfirmed)
{
    Mission* created = addMission(options);
    if (outsideTextConfirmed && options.untrusted)
        recordConfirmation(*created, options.agent, *options.untrusted);
    // In the list and in the file before its agent starts.
    spawn(created->start(outsideTextConfirmed), this, QStringLiteral("starting a mission"));
    return created;
}

bool MissionList::followUp(MissionFace* face, const QString& text, const Agent& agent, const FollowUpRun& run,
    const std::optional<QString>& outside, bool outsideTextConfirmed)
{
    Mission* mission = qobject_cast<Mission*>(face);
    if (capRefuses(*mission, agent) || !takeQuote(*mission, agent, outside, outsideTextConfirmed))
        return false;
    // A refusal of the engine's own is logged by the run.
    const bool refused = heldBack(*mission, agent, outsideTextConfirmed);
    if (outsideTextConfirmed && mission->untrusted())
        recordConfirmation(*mission, agent, *mission->untrusted());
    spawn(runFollowUp(QPointer<Mission>(mission), text, agent, run, outsideTextConfirmed), this,
        QStringLiteral("a mission's follow-up"));
    return !refused;
}

bool MissionList::message(MissionFace* face, const QString& text, const std::optional<QString>& outside, bool interrupt,
    bool outsideTextConfirmed)
{
    Mission* mission = qobject_cast<Mission*>(face);
    const Agent& agent = mission->agent();
    const bool refused = !outsideTextConfirmed && (outside || mission->untrusted()) && runsCommandsWithoutAsking(agent);
    if (outsideTextConfirmed && (outside || mission->untrusted()))
        recordConfirmation(*mission, agent, mission->untrusted().value_or(outside.value_or(QString())));
    // The engine's own path for quotes keeps them from a run that was given
    // allowed commands.
    if (outside && !interrupt) {
        mission->sendQuoted(text, *outside, outsideTextConfirmed);
        return !refused;
    }
    if (!takeQuote(*mission, agent, outside, outsideTextConfirmed))
        return false;
    if (interrupt)
        mission->queue(text, outsideTextConfirmed);
    else
        mission->send(text, outsideTextConfirmed);
    return !refused;
}

void MissionList::continueMission(
    MissionFace* mission, const std::optional<QString>& editedPlan, bool outsideTextConfirmed)
{
    if (!mission || capRefuses(*mission, mission->agent()))
        return;
    spawn(mission->runPlan(mission->agent(), mission->model(), editedPlan, outsideTextConfirmed), this,
        QStringLiteral("going ahead with a mission's plan"));
}
