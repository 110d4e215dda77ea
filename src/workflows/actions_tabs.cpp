/*
 * Shares one RepoActions per repository among its views by counting holds. hold() raises the count
 * and release() lowers it; dropIdle() runs on each release and each change of the state, so state
 * that outlived its last view goes once its work ends.
 */
#include "workflows/actions_tabs.h"

#include "core/change_coalescer.h"
#include "workflows/repo_actions.h"

ActionsTabs::ActionsTabs(ActionsServices services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
    // Every repository's state shares the triggers this object keeps.
    m_services.triggers = &m_triggers;
}

RepoActions& ActionsTabs::hold(const GHRepo& repo)
{
    const QString name = key(repo.fullName);
    Entry& entry = m_entries[name];
    if (!entry.actions) {
        entry.actions = new RepoActions(m_services, repo, this);
        connect(&entry.actions->changes(), &ChangeCoalescer::changed, this, [this, name] { dropIdle(name); });
    }
    ++entry.holds;
    return *entry.actions;
}

void ActionsTabs::release(RepoActions& actions)
{
    const QString name = key(actions.repo().fullName);
    const auto entry = m_entries.find(name);
    // A state already dropped, or replaced by a newer one under the same name, is ignored, so it
    // can't lower the newer one's count.
    if (entry == m_entries.end() || entry->actions != &actions)
        return;
    --entry->holds;
    dropIdle(name);
}

RepoActions* ActionsTabs::find(const QString& fullName) const { return m_entries.value(key(fullName)).actions; }

void ActionsTabs::dropIdle(const QString& name)
{
    const auto entry = m_entries.constFind(name);
    if (entry == m_entries.cend() || entry->holds > 0 || entry->actions->following()
        || !entry->actions->starting().isEmpty())
        return;
    // Later: the task that just ended may still be on its way out of the state.
    entry->actions->deleteLater();
    m_entries.erase(entry);
}
