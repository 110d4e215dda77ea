/*
 * Carries one write to GitHub from its checks to the refresh after it. perform needs a session and
 * a full repository name, marks the write as running, awaits the action and shows a toast for its
 * outcome. Only a successful write goes on to sync the repositories and then refresh the inbox.
 */
#include "pulls/actions/pull_actions.h"

#include "github/github_error.h"
#include "github/repo_name.h"
#include "inbox/inbox.h"
#include "missions/mission_list.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"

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

void PullActions::beginRun()
{
    ++m_running;
    m_overlays.beginWrite();
}

void PullActions::endRun()
{
    --m_running;
    m_overlays.endWrite();
}

QCoro::Task<bool> PullActions::perform(std::optional<QString> label, Conversation conversation,
                                       std::function<void()> undo, Action action)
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
    beginRun();
    // The exception is kept rather than handled in the catch block, so that the check for a
    // deleted object comes before any member is used.
    std::exception_ptr failure;
    try {
        QCoro::Task<> sending = action(gh, repo);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        m_overlays.showToast(errorSentence(failure));
        endRun();
        co_return false;
    }
    if (label)
        m_overlays.showToast(*label, std::move(undo));
    // The write counts as over before the refresh starts, so a slow sync doesn't keep it marked as
    // running.
    endRun();
    co_await m_repositories.sync();
    // True even without the inbox refresh, since the write itself has succeeded.
    if (!self)
        co_return true;
    const QSet<QString> missionPulls = m_missions.pullRequestURLs();
    co_await m_inbox.refreshWaiting(missionPulls);
    co_return true;
}
