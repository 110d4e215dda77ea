/*
 * Sets up the object around model references it doesn't own and implements the path shared by most
 * writes: check the client and repository, send, release the busy count, toast, refresh. The
 * object can go away during a wait, so members are used again only after the write's end or the
 * weak pointer has shown that it is still there.
 */
#include "pulls/writes/pull_actions.h"

#include "github/repo_name.h"
#include "inbox/inbox.h"
#include "missions/mission_list.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "model/write_run.h"

#include <QPointer>

PullActions::PullActions(Session& session, Repositories& repositories, Overlays& overlays, Inbox& inbox,
    const MissionList& missions, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_repositories(repositories)
    , m_overlays(overlays)
    , m_inbox(inbox)
    , m_missions(missions)
{
}

QCoro::Task<bool> PullActions::perform(
    std::optional<QString> label, Conversation conversation, std::function<void()> undo, Action action)
{
    if (!m_session.gh())
        co_return false;
    QString repo = conversation.repo;
    if (repo.isEmpty()) {
        if (const std::optional<GHRepo> current = m_repositories.currentRepo())
            repo = current->fullName;
    }
    if (!isFullName(repo))
        co_return false;
    const GitHub gh = *m_session.gh();
    QPointer<PullActions> self(this);
    // Counted only after the early returns, so a call that sends nothing has no count to give
    // back.
    ++m_running;
    // An action written as a coroutine lambda reads its captures from the function object, so send
    // keeps its own copy of the action for the running task.
    std::function<QCoro::Task<>()> send = [action, gh, repo] { return action(gh, repo); };
    QCoro::Task<WriteEnd> writing = runWrite(m_overlays, this, std::move(send));
    const WriteEnd end = co_await std::move(writing);
    // Checked before the decrement, because the counter belongs to the object that is gone.
    if (end == WriteEnd::gone)
        co_return false;
    --m_running;
    if (end == WriteEnd::failed)
        co_return false;
    if (label)
        m_overlays.showToast(*label, std::move(undo));
    co_await m_repositories.sync();
    // The write itself succeeded, so the result is still true; only the inbox refresh is dropped.
    if (!self)
        co_return true;
    const QSet<QString> missionPulls = m_missions.pullRequestURLs();
    co_await m_inbox.refreshWaiting(missionPulls);
    co_return true;
}
