/*
 * Chooses the follow-up text in order: edited plan, bare go-ahead, stored plan.
 */
#include "model/plan_go_ahead.h"

#include "agents/mission.h"

std::optional<QString> planGoAhead(const Mission& mission, const Agent& agent, const std::optional<QString>& editedPlan)
{
    if (!mission.plan())
        return std::nullopt;
    const QString leadIn = QStringLiteral("Carry out this plan:\n\n");
    if (editedPlan)
        return leadIn + *editedPlan;
    // All three must hold; a session of another agent, or one without an id, gets the full plan.
    const bool continuesSession = agent.session && mission.sessionAgent() == agent.id && mission.sessionID();
    if (continuesSession)
        return QStringLiteral("Go ahead with the plan.");
    return leadIn + *mission.plan();
}
