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

std::optional<CodeAsk> CodeAsks::ask(const QString& fullName) const
{
    const auto found = m_asks.constFind(fullName);
    return found == m_asks.cend() ? std::nullopt : std::optional<CodeAsk>(*found);
}

Mission* CodeAsks::codeMission(const QString& fullName) const
{
    Q_UNUSED(fullName);
    return nullptr;
}

void CodeAsks::askAboutCode(const QString& question, const std::optional<CodeSelection>& selection, const GHRepo& repo)
{
    Q_UNUSED(question);
    Q_UNUSED(selection);
    Q_UNUSED(repo);
}

void CodeAsks::followUpCodeAsk(const QString& text, const GHRepo& repo)
{
    Q_UNUSED(text);
    Q_UNUSED(repo);
}

void CodeAsks::dismissCodeAsk(const GHRepo& repo) { Q_UNUSED(repo); }

void CodeAsks::runCodeCommand(const QString& command, const GHRepo& repo)
{
    Q_UNUSED(command);
    Q_UNUSED(repo);
}

QString CodeAsks::shellKey(const QString& fullName) { return QStringLiteral("code:") + fullName; }
