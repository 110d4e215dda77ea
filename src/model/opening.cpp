/*
 * Switches the shown repository, selects a conversation and directs the code section to a target.
 * openRepo uses the pending name as its ticket: only the call whose name is still pending after
 * the load may change the selection and the threads. openInCode waits for openRepo before it sets
 * its request.
 */
#include "model/app_model.h"

#include "github/github_error.h"
#include "github/repo_name.h"
#include "inbox/inbox_log.h"
#include "model/section_gate.h"
#include "model/showcase.h"

#include <QPointer>

namespace {

// `fullName`, then the previously shown repository, then the old list; the
// first of equal names stays; at most 8.
QStringList recentWith(const QString& fullName, const std::optional<QString>& previous, const QStringList& old)
{
    // Opening a/x after a/y with the old list a/y, a/x, a/z gives a/x, a/y, a/z: removeDuplicates
    // keeps the first of equal names, so the order of appending decides the rank.
    QStringList candidates {fullName};
    if (previous)
        candidates.append(*previous);
    candidates.append(old);
    candidates.removeDuplicates();
    return candidates.mid(0, 8);
}

} // namespace

QCoro::Task<> AppModel::openRepo(QString fullName)
{
    // The name becomes a request path below; what is no repository name
    // must not walk the API's paths.
    if (!isFullName(fullName))
        co_return;
    // Already shown, so nothing is loaded. Clearing the pending name also makes a load of another
    // repository that is still running give up at its check below. With an empty thread list the
    // load runs again.
    if (m_selectedRepo == fullName && !m_threads.isEmpty()) {
        setPendingRepo(std::nullopt);
        co_return;
    }
    setPendingRepo(fullName);

    std::optional<QList<Conversation>> loaded;
    if (m_gh) {
        QPointer<AppModel> self(this);
        const GitHub gh = *m_gh;
        std::optional<QList<GHIssue>> issues;
        try {
            issues = co_await fetchThreads(gh, fullName);
        } catch (...) {
            // No message on screen: the sync below reports what is wrong.
            qCWarning(lcInbox).noquote() << QStringLiteral("The conversations of %1 didn't load: %2")
                                                .arg(fullName, errorSentence(std::current_exception()));
        }
        // The last opening wins: when b is opened while a loads, a's call finds b pending and
        // leaves without changing anything.
        if (!self || m_pendingRepo != fullName)
            co_return;
        if (issues) {
            QList<Conversation> list;
            list.reserve(issues->size());
            for (const GHIssue& issue : *issues)
                list.append(Conversation::fromIssue(issue));
            loaded = std::move(list);
        }
    }

    setPendingRepo(std::nullopt);
    // Read before setSelectedRepo overwrites it; the recent list needs the old name.
    const std::optional<QString> previous = m_selectedRepo;
    setSelectedRepo(fullName);
    setRecentRepos(recentWith(fullName, previous, m_recentRepos));
    setSelection({});
    if (loaded) {
        setThreads(mergePinned(*loaded, fullName));
        setThreadsLoaded(true);
        syncSucceeded();
    } else {
        // Emptied before the wait, so the previous repository's threads don't stand under the new
        // name while the sync runs.
        setThreads({});
        setThreadsLoaded(false);
        co_await sync();
    }
}

bool AppModel::selectThread(qint64 number)
{
    const auto found = std::find_if(m_threads.cbegin(), m_threads.cend(),
        [number](const Conversation& c) { return c.number == number; });
    if (found == m_threads.cend())
        return false;
    // A copy taken before the setters run, so the steps below don't depend on an iterator into
    // m_threads.
    const Conversation item = *found;
    setSection(AppSection::inbox);
    // Waiting comes before the state: an open pull request that waits goes to the waiting tab,
    // otherwise to pulls. What is neither waiting nor open stays with closed.
    MissionTab tab = MissionTab::closed;
    if (waitingThreads().contains(item))
        tab = MissionTab::waiting;
    else if (item.state == QLatin1String("open"))
        tab = item.isPR ? MissionTab::pulls : MissionTab::issues;
    setMissionTab(tab);
    // Each tab keeps a selection of its own; only the entry of the chosen tab is replaced.
    QMap<MissionTab, int> selection = m_selection;
    selection.insert(tab, int(number));
    setSelection(selection);
    return true;
}

QCoro::Task<> AppModel::openInCode(QString fullName, CodeTarget target)
{
    if (!isFullName(fullName))
        co_return;
    if (isComingSoon(AppSection::code)) {
        openExternal(target.webURL(fullName));
        co_return;
    }
    const std::optional<GHRepo> shown = currentRepo();
    if (!shown || shown->fullName != fullName) {
        QPointer<AppModel> self(this);
        co_await openRepo(fullName);
        if (!self)
            co_return;
    }
    setSection(AppSection::code);
    setShowWelcome(false);
    // A new id for each call, so two requests for the same repository and target can be told
    // apart.
    setCodeRequest(CodeRequest {.repo = fullName, .target = target, .id = QUuid::createUuid()});
}
