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

QCoro::Task<> runFollowUp(QPointer<Mission> mission, QString text, Agent agent, std::optional<QString> model,
                          bool confirmed)
{
    if (!mission)
        co_return;
    const bool planning = planFirst(mission->repo().fullName);
    co_await mission->followUp(text, agent, model, planning, confirmed);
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

// Whether the spending cap refuses another run of `mission` by `agent`, and
// then the toast that says so. Only a cap above 0 counts, and only for an
// agent that takes a spending limit.
bool MissionList::capRefuses(const Mission& mission, const Agent& agent)
{
    const double cap = Defaults::shared().doubleValue(QStringLiteral("missionCap"));
    if (cap <= 0 || !agent.budget || mission.cost() < cap - 0.01)
        return false;
    m_overlays.showToast(QString::asprintf(
        "This mission has spent $%.2f of its $%.0f cap. Raise it in Settings › Missions.", mission.cost(), cap));
    return true;
}

Mission* MissionList::startMission(const Mission::Options& options, bool outsideTextConfirmed)
{
    auto* created = new Mission(options, this);
    // In the list and in the file before its agent starts.
    setMissions(QList<Mission*> {created} + m_missions);
    save();
    spawn(created->start(outsideTextConfirmed), this, QStringLiteral("starting a mission"));
    return created;
}

void MissionList::followUp(Mission* mission, const QString& text, const Agent& agent,
                           const std::optional<QString>& outside, bool outsideTextConfirmed)
{
    if (capRefuses(*mission, agent) || !takeQuote(*mission, agent, outside, outsideTextConfirmed))
        return;
    const std::optional<QString> model = chosenModel(mission->repo().fullName, agent);
    spawn(runFollowUp(QPointer<Mission>(mission), text, agent, model, outsideTextConfirmed), this,
        QStringLiteral("a mission's follow-up"));
}

void MissionList::message(Mission* mission, const QString& text, const std::optional<QString>& outside,
                          bool interrupt, bool outsideTextConfirmed)
{
    // The engine's own path for quotes keeps them from a run that was given
    // allowed commands.
    if (outside && !interrupt) {
        mission->sendQuoted(text, *outside, outsideTextConfirmed);
        return;
    }
    if (!takeQuote(*mission, mission->agent(), outside, outsideTextConfirmed))
        return;
    if (interrupt)
        mission->queue(text, outsideTextConfirmed);
    else
        mission->send(text, outsideTextConfirmed);
}

void MissionList::continueMission(Mission* mission, const std::optional<QString>& editedPlan,
                                  bool outsideTextConfirmed)
{
    if (!mission || capRefuses(*mission, mission->agent()))
        return;
    spawn(mission->runPlan(mission->agent(), mission->model(), editedPlan, outsideTextConfirmed), this,
        QStringLiteral("going ahead with a mission's plan"));
}
