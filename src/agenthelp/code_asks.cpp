#include "agenthelp/code_asks.h"

// Stub: replaced by the code questions' model.
CodeAsks::CodeAsks(MissionList& missions, AgentHelp& agentHelp, Navigation& navigation, const FeatureGate& gate,
    Overlays& overlays, QObject* parent)
    : QObject(parent)
    , m_missions(missions)
    , m_agentHelp(agentHelp)
    , m_navigation(navigation)
    , m_gate(gate)
    , m_overlays(overlays)
{
}
