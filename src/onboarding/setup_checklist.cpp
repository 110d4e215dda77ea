/*
 * Turns facts and agents handed in by the caller into the setup page's texts and rows, without
 * asking the model itself.
 */
#include "onboarding/setup_checklist.h"

#include "agents/agent.h"

QList<ChecklistLine> checklistFacts(const SetupFacts& facts)
{
    const QString unknown = QStringLiteral("…");
    // Each value has its own condition: the login can show before start-up is ready, while the
    // repository count waits for ready, so that an early 0 is not taken for a real count.
    return {
        {QStringLiteral("signed in as"), facts.login.value_or(unknown), false},
        {QStringLiteral("repositories"), facts.ready ? QString::number(facts.repoCount) : unknown, false},
        {QStringLiteral("waiting on you"),
            facts.everywhereLoaded ? QString::number(facts.waitingFromPeople) : QStringLiteral("checking…"),
            !facts.everywhereLoaded},
    };
}

QString readinessText(bool ready) { return ready ? QStringLiteral("all set") : QStringLiteral("almost ready"); }

QString agentRowLabel(bool missionsComingSoon)
{
    return missionsComingSoon ? QStringLiteral("agent for draft reviews") : QStringLiteral("agent for new missions");
}

QString agentRowTip(bool missionsComingSoon)
{
    return missionsComingSoon ? QStringLiteral("The agent that drafts reviews")
                              : QStringLiteral("The agent new missions use");
}

QList<DropItem> agentChoices(
    const QList<Agent>& installed, const QString& agentID, const std::function<void(const QString&)>& choose)
{
    QList<DropItem> items;
    for (const Agent& agent : installed) {
        DropItem item;
        item.title = agent.id;
        item.detail = agent.name;
        item.checked = agent.id == agentID;
        // The action holds its own copies of `choose` and the id, so it still works after this
        // call has returned.
        item.action = [choose, id = agent.id] { choose(id); };
        items.append(item);
    }
    return items;
}
