/*
 * Passes each line of the agent's output through `decodeAgentLine` and applies the result to the
 * run's record, the cost and the log; error output goes to the log as it is, trimmed.
 */
#include "agents/mission.h"

#include <QPointer>

void Mission::handleOutputLines(const QByteArrayList& lines)
{
    const QPointer<Mission> self(this);
    for (const QByteArray& line : lines) {
        // Handling a line may lead to the mission's deletion, so this is asked before each one.
        if (!self)
            return;
        handleOutputLine(line);
    }
}

void Mission::handleErrorOutput(const QByteArray& chunk)
{
    const QString text = QString::fromUtf8(chunk).trimmed();
    if (!text.isEmpty())
        addLine(text, Line::Kind::error);
}

void Mission::handleOutputLine(QByteArrayView line)
{
    // Built anew for each line, because the line before may have changed the cost or the reported
    // cost.
    const AgentStreamContext context{
        .streamsJSON = m_agent.streamsJSON,
        .planning = planning(),
        .agentName = m_agent.name,
        .worktree = m_worktree.value_or(QString()),
        .sent = m_run.sent,
        .cost = cost(),
        .reportedCost = m_reportedCost,
        .hasFollowUps = !followUps().isEmpty(),
    };
    AgentStreamOutput out = decodeAgentLine(line, context, m_run);
    m_run.said += out.said;
    // A later plan file replaces an earlier one; a line without one keeps it.
    if (out.planFile)
        m_run.planFile = std::move(out.planFile);
    if (out.closeInput)
        closeInput();
    if (out.reportedCost)
        m_reportedCost = *out.reportedCost;
    if (out.spent != 0)
        setCost(cost() + out.spent);
    for (AgentStreamLine& shown : out.lines)
        addLine(shown.text, shown.kind, shown.plain);
}
