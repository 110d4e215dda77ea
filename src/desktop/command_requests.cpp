/*
 * Turns a command link into an action in the running application. handleCommandURL loads the
 * request and either starts run at once or queues it; a queued request runs when drainQueue is
 * called and finds everything ready. run opens the repository, stores the clone's folder if its
 * origin matches, and then branches on the action. The object can be destroyed while a coroutine
 * is suspended, so the coroutines check a QPointer before they use members again. The pull request
 * actions try the conversations already held before they fetch one or open a web page.
 */
#include "desktop/command_requests.h"

#include "agents/clone_finder.h"
#include "changes/changes_requests.h"
#include "compose/compose.h"
#include "core/spawn.h"
#include "missioncomposer/mission_composer.h"
#include "github/failure_log.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "model/showcase.h"
#include "github/github.h"
#include "platform/defaults.h"

#include <QDir>
#include <QPointer>

#include <utility>

namespace {

// Who wrote what the terminal's output holds is unknown: it may quote a
// build log, a test of someone's code or a web page, so a mission treats it
// as written by others.
const QString pipedInputSource = QStringLiteral("output piped from your terminal");

// The texts and the lookup are made outside the coroutines: GCC 12 fails on
// some string literals inside them.

QString unknownRepoText(const QString& repo, const std::optional<GHUser>& me)
{
    return repo + QStringLiteral(" isn't one of the repositories you can see as @") + (me ? me->login : QString())
        + u'.';
}

QString unknownActionText(const QString& action)
{
    return QStringLiteral("This version of Quillmore doesn't know \"quillmore ") + action
        + QStringLiteral("\". Update it in Settings › What's new.");
}

QString defaultBranchText(const std::optional<QString>& branch)
{
    return QStringLiteral("You're on ") + branch.value_or(QStringLiteral("a detached HEAD"))
        + QStringLiteral(": switch to a branch to open its pull request.");
}

QString missingPullText(qint64 number, const QString& fullName)
{
    return QStringLiteral("Couldn't find #") + QString::number(number) + QStringLiteral(" in ") + fullName + u'.';
}

QString checkoutKey(const QString& fullName) { return QStringLiteral("checkout.") + fullName; }

QString pullsPath(const GHRepo& repo) { return QStringLiteral("repos/") + repo.fullName + QStringLiteral("/pulls"); }

GitHub::Query branchPullQuery(const GHRepo& repo, const QString& branch)
{
    // GitHub's head filter takes "owner:branch". With the repository's own owner in it, a branch
    // of the same name in someone else's fork doesn't match. One result is enough, as
    // findBranchPull takes the first.
    return {{QStringLiteral("head"), repo.owner.login + u':' + branch},
        {QStringLiteral("state"), QStringLiteral("open")}, {QStringLiteral("per_page"), QStringLiteral("1")}};
}

enum class Action { open, review, pr, ask, unknown };

// The match is exact, case included: "Open" gives unknown, which run answers with a toast instead
// of guessing.
Action actionNamed(const QString& word)
{
    if (word == QLatin1String("open"))
        return Action::open;
    if (word == QLatin1String("review"))
        return Action::review;
    if (word == QLatin1String("pr"))
        return Action::pr;
    if (word == QLatin1String("ask"))
        return Action::ask;
    return Action::unknown;
}

}

CommandRequests::CommandRequests(Services services, QString folder, QObject* parent)
    : QObject(parent)
    , m_s(services)
    , m_folder(std::move(folder))
{
}

void CommandRequests::handleCommandURL(const QUrl& url)
{
    // The path is "/<uuid>", so skipping empty parts makes the id the first part. A link without
    // one gives an empty id, which loadCommandRequest turns down.
    const QStringList parts = url.path().split(u'/', Qt::SkipEmptyParts);
    const QString id = parts.isEmpty() ? QString() : parts.first();
    // Loading deletes the file, so the same link delivered again does nothing. The age is checked
    // here and not again in run, so time spent in the queue doesn't expire a request.
    std::optional<CommandRequest> request = loadCommandRequest(id, m_s.clock.now(), m_folder);
    if (!request)
        return;
    // Done before the readiness test, so the person sees the window even when the request has to
    // wait.
    m_s.navigation.bringMainWindowForward();
    if (isReady())
        spawn(run(std::move(*request)), this, QStringLiteral("running a command-line request"));
    else
        m_queue.append(std::move(*request));
}

bool CommandRequests::isReady() const
{
    // The cache may show before the sign-in: a request waits for the client.
    return m_s.session.phase().kind == Session::Phase::Kind::ready && m_s.session.gh()
        && !m_s.repositories.repos().isEmpty();
}

void CommandRequests::drainQueue()
{
    if (m_queue.isEmpty() || !isReady())
        return;
    // The queue is emptied before the first task starts, so a drainQueue call made while one is
    // running can't start the same requests again.
    const QList<CommandRequest> waiting = std::exchange(m_queue, {});
    for (const CommandRequest& request : waiting)
        spawn(run(request), this, QStringLiteral("running a queued command-line request"));
}

// The request is taken by value because the coroutine can outlive the call that started it; a
// reference could dangle after the first suspension.
QCoro::Task<> CommandRequests::run(CommandRequest request)
{
    QPointer<CommandRequests> self(this);
    const std::optional<GHRepo> found = m_s.repositories.userRepoIgnoringCase(request.repo);
    if (!found) {
        m_s.overlays.showToast(unknownRepoText(request.repo, m_s.session.me()));
        co_return;
    }
    // From here on the repository's own fullName is used, since the request's spelling may differ
    // in case. That keeps the checkout key the same however the clone's origin is written.
    const GHRepo repo = *found;
    if (m_s.repositories.selectedRepo() != repo.fullName) {
        co_await m_s.opener.openRepo(repo.fullName);
        if (!self)
            co_return;
    }
    const bool isClone = co_await originMatches(request.path, repo);
    if (!self)
        co_return;
    const QString key = checkoutKey(repo.fullName);
    // An unchanged path causes neither a write nor a reload. When the origin doesn't match, the
    // stored folder stays as it was and the action still goes ahead.
    if (isClone && m_s.defaults.string(key) != request.path) {
        m_s.defaults.set(key, request.path);
        m_s.changes.bumpReload();
    }

    switch (actionNamed(request.action)) {
    case Action::open:
        if (m_s.navigation.ensureSectionAvailable(AppSection::changes))
            showChanges();
        break;
    case Action::review:
        if (request.number) {
            co_await openNumberedPull(repo, *request.number);
        } else if (m_s.navigation.ensureSectionAvailable(AppSection::changes)) {
            // The review is set before the section is shown, so it is already in place when
            // Changes comes up.
            m_s.changes.setStartReview(repo.fullName);
            showChanges();
        }
        break;
    case Action::pr:
        co_await openBranchPull(repo, request.branch);
        break;
    case Action::ask:
        co_await ask(repo, request);
        break;
    case Action::unknown:
        m_s.overlays.showToast(unknownActionText(request.action));
        break;
    }
}

void CommandRequests::showChanges()
{
    m_s.navigation.setSection(AppSection::changes);
    m_s.navigation.setShowWelcome(false);
}

QCoro::Task<> CommandRequests::openBranchPull(GHRepo repo, std::optional<QString> branch)
{
    QPointer<CommandRequests> self(this);
    // A detached HEAD and the default branch are handled without a lookup: the toast names the
    // state, and Changes is shown where the section exists.
    if (!branch || *branch == repo.defaultBranch) {
        m_s.overlays.showToast(defaultBranchText(branch));
        if (!m_s.navigation.isComingSoon(AppSection::changes))
            showChanges();
        co_return;
    }
    const std::optional<BranchPull> pull = co_await findBranchPull(repo, branch);
    if (!self)
        co_return;
    // findBranchPull gives none for a failed lookup too, so the new pull request panel also opens
    // in that case.
    if (!pull) {
        m_s.compose.openNewThread(NewThread::pull(branch));
        co_return;
    }
    // The list is synced first if it was never loaded, and once more if the pull request isn't in
    // it, as it may be newer than the list. After at most two syncs the web page is the last
    // resort.
    if (!m_s.repositories.conversationsLoaded()) {
        co_await m_s.repositories.sync();
        if (!self)
            co_return;
    }
    if (m_s.opener.selectThread(pull->number))
        co_return;
    co_await m_s.repositories.sync();
    if (!self)
        co_return;
    if (!m_s.opener.selectThread(pull->number))
        openExternal(pull->htmlUrl);
}

QCoro::Task<> CommandRequests::openNumberedPull(GHRepo repo, qint64 number)
{
    QPointer<CommandRequests> self(this);
    if (!m_s.repositories.conversationsLoaded()) {
        co_await m_s.repositories.sync();
        if (!self)
            co_return;
    }
    // Unlike openBranchPull, a miss here leads to a fetch of this one number and not to another
    // sync of the list.
    if (m_s.opener.selectThread(number))
        co_return;
    // Closed long ago, or beyond the list's pages: fetched on its own.
    const std::optional<Conversation> item = co_await m_s.opener.fetchConversation(repo.fullName, number);
    if (!self)
        co_return;
    if (item)
        co_await m_s.opener.openConversation(*item);
    else
        m_s.overlays.showToast(missingPullText(number, repo.fullName));
}

QCoro::Task<> CommandRequests::ask(GHRepo repo, CommandRequest request)
{
    QPointer<CommandRequests> self(this);
    if (!m_s.navigation.ensureSectionAvailable(AppSection::missions))
        co_return;
    MissionComposer& composer = m_s.composer;
    composer.setRepo(repo);
    // Clears what an earlier use of the composer may have left, so that it doesn't go along with
    // this question.
    composer.setIssue(std::nullopt);
    composer.setAttached(std::nullopt);
    composer.setQuotes(std::nullopt);
    std::optional<MissionComposer::Target> target;
    if (request.branch) {
        const std::optional<BranchPull> pull = co_await findBranchPull(repo, request.branch);
        if (!self)
            co_return;
        if (pull) {
            target = MissionComposer::Target{repo,
                MissionTarget{.branch = *request.branch, .pr = pull->number, .url = pull->htmlUrl, .headRepo = {}}};
        }
    }
    // Set even when empty: without a branch or an open pull request, this removes an earlier
    // target.
    composer.setTarget(target);
    composer.setDraft(request.askText(QDir::homePath()));
    // The same test as in askText, so the source is marked exactly when the draft contains piped
    // output.
    if (request.input && !request.input->isEmpty())
        composer.setQuotes(pipedInputSource);
    // Opened last, after the lookup and once the fields are filled.
    composer.open();
}

QCoro::Task<std::optional<CommandRequests::BranchPull>> CommandRequests::findBranchPull(
    GHRepo repo, std::optional<QString> branch)
{
    const std::optional<GitHub>& gh = m_s.session.gh();
    // ask relies on this test for the default branch; openBranchPull has already made it by the
    // time it calls.
    if (!gh || !branch || *branch == repo.defaultBranch)
        co_return std::nullopt;
    // The coroutine keeps its own copy, because gh refers to the session's client, which may
    // change or go away while the request is in flight.
    const GitHub client = *gh;
    const QString path = pullsPath(repo);
    const GitHub::Query query = branchPullQuery(repo, *branch);
    try {
        const QList<BranchPull> pulls = co_await client.get<QList<BranchPull>>(path, query);
        if (pulls.isEmpty())
            co_return std::nullopt;
        co_return pulls.first();
    } catch (...) {
        // The failure ends here: it is logged and becomes none, so callers need no handler of
        // their own.
        logFailure(QStringLiteral("Looking up the pull request of %1 in %2").arg(*branch, repo.fullName),
            std::current_exception());
        co_return std::nullopt;
    }
}
