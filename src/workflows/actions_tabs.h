#pragma once

#include "github/gh_repo.h"
#include "workflows/actions_services.h"
#include "workflows/workflow_triggers.h"

#include <QHash>
#include <QObject>
#include <QString>

class RepoActions;

// The Actions tabs' state, one RepoActions per repository (full name without
// regard to letter case). A tab's view holds its repository's state while it
// shows; the state outlives the view while a start mark stands or a follow
// loop runs in it, so that the manual starts and re-runs it made are still
// reported, and a view that comes back meanwhile finds their marks. State
// that nothing holds and that waits for nothing is dropped; the manual
// triggers its files were read for stay, by blob sha.
//
// GUI thread only.
class ActionsTabs final : public QObject {
    Q_OBJECT
public:
    explicit ActionsTabs(ActionsServices services, QObject* parent = nullptr);

    const ActionsServices& services() const { return m_services; }

    // The state of `repo`, made when there is none; every hold is released once.
    RepoActions& hold(const GHRepo& repo);
    void release(RepoActions& actions);
    // The state kept for `fullName`, held or still following.
    RepoActions* find(const QString& fullName) const;

private:
    struct Entry {
        RepoActions* actions = nullptr;
        int holds = 0;
    };
    static QString key(const QString& fullName) { return fullName.toLower(); }
    // Deletes the state of `name` when nothing holds it and it waits for nothing.
    void dropIdle(const QString& name);

    WorkflowTriggers m_triggers;
    ActionsServices m_services;
    QHash<QString, Entry> m_entries;
};
