/*
 * Switches the shown repository and selects conversations or code targets in it. openRepo loads
 * first and changes the shown state afterwards, so the old repository stays up during the request;
 * the pending name is the shared mark by which a superseded load knows to stop. openInCode awaits
 * openRepo before it files its request, and selectThread relies on waitingThreads to tell the
 * navigation whether the conversation waits.
 */
#include "opening/opener.h"

#include "github/github_error.h"
#include "github/repo_name.h"
#include "inbox/inbox.h"
#include "inbox/inbox_log.h"
#include "records/pinned_threads.h"
#include "inbox/waiting_threads.h"
#include "missions/mission_list.h"
#include "missions/mission_pulls.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "model/session.h"
#include "model/showcase.h"

#include <QPointer>

namespace {

// `fullName`, then the previously shown repository, then the old list; the
// first of equal names stays; at most 8.
QStringList recentWith(const QString& fullName, const std::optional<QString>& previous, const QStringList& old)
{
    // Opening "a/x" while "a/y" shows, with old names "a/y", "a/x", "a/z", gives "a/x", "a/y",
    // "a/z": removeDuplicates keeps the first of equals, so order here decides rank.
    QStringList candidates{fullName};
    if (previous)
        candidates.append(*previous);
    candidates.append(old);
    candidates.removeDuplicates();
    return candidates.mid(0, 8);
}

} // namespace

Opener::Opener(Session& session, Repositories& repositories, Navigation& navigation, Overlays& overlays, Inbox& inbox,
    Notifications& notifications, const MissionList& missions, ModelClock& clock, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_repositories(repositories)
    , m_navigation(navigation)
    , m_overlays(overlays)
    , m_inbox(inbox)
    , m_notifications(notifications)
    , m_missions(missions)
    , m_clock(clock)
{
}

QCoro::Task<> Opener::openRepo(QString fullName)
{
    Repositories& repos = m_repositories;
    // The name becomes a request path below; what is no repository name
    // must not walk the API's paths.
    if (!isFullName(fullName))
        co_return;
    // Clearing the pending name also stops a load still running for another repository, which then
    // fails its own check below. An empty list doesn't take this shortcut and is loaded again.
    if (repos.selectedRepo() == fullName && !repos.conversations().isEmpty()) {
        repos.setPendingRepo(std::nullopt);
        co_return;
    }
    repos.setPendingRepo(fullName);

    // None means no client or a failed load; an empty list means the load worked and found
    // nothing.
    std::optional<QList<Conversation>> loaded;
    if (m_session.gh()) {
        QPointer<Opener> self(this);
        const GitHub gh = *m_session.gh();
        std::optional<QList<GHIssue>> issues;
        try {
            issues = co_await Repositories::fetchConversations(gh, fullName);
        } catch (...) {
            // No message on screen: the sync below reports what is wrong.
            qCWarning(lcInbox).noquote() << QStringLiteral("The conversations of %1 didn't load: %2")
                                                .arg(fullName, errorSentence(std::current_exception()));
        }
        // `self` is tested first, since the members are gone with the opener. If B is opened while
        // A loads, the pending name is B when A's answer arrives, so A stops here; a cleared name
        // counts as different too.
        if (!self || m_repositories.pendingRepo() != fullName)
            co_return;
        if (issues) {
            QList<Conversation> list;
            list.reserve(issues->size());
            for (const GHIssue& issue : *issues)
                list.append(Conversation::fromIssue(issue));
            loaded = std::move(list);
        }
    }

    repos.setPendingRepo(std::nullopt);
    // Read before the next line overwrites it.
    const std::optional<QString> previous = repos.selectedRepo();
    repos.setSelectedRepo(fullName);
    repos.setRecentRepos(recentWith(fullName, previous, repos.recentRepos()));
    m_navigation.setSelection({});
    if (loaded) {
        repos.setConversations(mergePinned(*loaded, repos.pinned(), fullName));
        repos.setConversationsLoaded(true);
        repos.syncSucceeded();
        // A load here stands for the sync: what follows a sync follows it.
        Q_EMIT repos.synced();
    } else {
        repos.setConversations({});
        repos.setConversationsLoaded(false);
        co_await repos.sync();
    }
}

QList<Conversation> Opener::waitingThreads() const
{
    const QString login = m_session.me() ? m_session.me()->login : QString();
    const QSet<qint64> missionPulls = missionPullNumbers(m_missions.faces(), m_repositories.currentRepo());
    // The leading :: picks the free function; without it the name would find this member.
    return ::waitingThreads(
        m_repositories.conversations(), login, missionPulls, m_inbox.hidden(), m_inbox.senders(), m_clock.now());
}

bool Opener::selectThread(qint64 number)
{
    const QList<Conversation>& list = m_repositories.conversations();
    const auto found =
        std::find_if(list.cbegin(), list.cend(), [number](const Conversation& c) { return c.number == number; });
    if (found == list.cend())
        return false;
    // A copy, because `found` points into the repositories' list and would dangle if selecting led
    // to that list being replaced.
    const Conversation item = *found;
    m_navigation.selectInList(item, waitingThreads().contains(item));
    return true;
}

QCoro::Task<> Opener::openInCode(QString fullName, CodeTarget target)
{
    if (!isFullName(fullName))
        co_return;
    // The empty test comes first, as calling an unset std::function throws.
    if (!m_codeShows || !m_codeShows(target) || m_navigation.isComingSoon(AppSection::code)) {
        openExternal(target.webURL(fullName));
        co_return;
    }
    const std::optional<GHRepo> shown = m_repositories.currentRepo();
    if (!shown || shown->fullName != fullName) {
        QPointer<Opener> self(this);
        co_await openRepo(fullName);
        if (!self)
            co_return;
    }
    m_navigation.setSection(AppSection::code);
    m_navigation.setShowWelcome(false);
    // The new id keeps a repeated request for the same target distinct from the one before.
    m_navigation.setCodeRequest(CodeRequest{.repo = fullName, .target = target, .id = QUuid::createUuid()});
}
