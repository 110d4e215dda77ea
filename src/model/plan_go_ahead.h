#pragma once

#include "agents/agent.h"

#include <QString>

#include <optional>

class Mission;

// The follow-up that tells an agent to carry out the plan a plan-only run of
// `mission` brought back: the edited plan when the person changed it; else a
// bare go-ahead when `agent` continues the mission's session (it has the plan
// in its context); else the plan itself. None when the mission has no plan.
// Pure; GUI thread (reads the mission).
std::optional<QString> planGoAhead(const Mission& mission, const Agent& agent, const std::optional<QString>& editedPlan);
