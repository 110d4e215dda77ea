/*
 * Stores and looks up dispatches by sha; an empty sha is never stored, so looking one up finds
 * nothing.
 */
#include "workflows/workflow_triggers.h"

std::optional<Dispatch> WorkflowTriggers::find(const QString& sha) const
{
    const auto found = m_bySha.constFind(sha);
    if (found == m_bySha.cend())
        return std::nullopt;
    return *found;
}

void WorkflowTriggers::remember(const QString& sha, const Dispatch& dispatch)
{
    if (!sha.isEmpty())
        m_bySha.insert(sha, dispatch);
}
