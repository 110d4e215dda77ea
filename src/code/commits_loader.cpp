/*
 * Loads a repository page's commits from GitHub, first page and older pages, with the branch and
 * author choices for its filters. Picking a filter only writes to the page or its history; the
 * change signals wired up in start() lead to followKey(), which compares query keys and runs
 * loadFirstPage() when the key is new. loadOlder() appends to that list while its key still holds.
 * A request can outlast this object, so the coroutines check for it after each wait before
 * touching members.
 */
#include "code/commits_loader.h"

#include "code/commit_history.h"
#include "code/repo_detail.h"
#include "core/spawn.h"
#include "github/failure_log.h"
#include "github/paged_list.h"
#include "github/github.h"
#include "github/github_error.h"
#include "model/session.h"

#include <QPointer>
#include <QSet>

namespace {

// A cancelled run or a gone owner: the answer is nobody's.
bool dropped(const QPointer<CommitsLoader>& self, const Cancellation& cancel) { return !self || cancel.isCancelled(); }

} // namespace

CommitsLoader::CommitsLoader(RepoDetail& page, QObject* parent)
    : QObject(parent)
    , m_page(page)
    , m_firstPage(this, QStringLiteral("loading the first page of commits"))
{
}

CommitFilter CommitsLoader::filter() const
{
    return {branchName(), m_page.commitHistory().author(), m_page.commitPath()};
}

QString CommitsLoader::branchName() const
{
    return m_page.commitHistory().branch().value_or(m_page.repo().defaultBranch);
}

QStringList CommitsLoader::queryKey() const { return CommitPages::queryKey(filter()); }

QMap<QString, QString> CommitsLoader::pageQuery(int page) const { return CommitPages::pageQuery(page, filter()); }

QString CommitsLoader::webLink() const { return CommitPages::webLink(m_page.repo().htmlUrl, filter()); }

bool CommitsLoader::loaded() const { return m_page.commitHistory().loadedFor() == queryKey(); }

std::optional<QString> CommitsLoader::headerDetail() const
{
    const CommitHistory& history = m_page.commitHistory();
    // Both tests count: during a key change the old commits are still held but not loaded for the
    // new key, and after a failed load the key matches an empty list.
    if (!loaded() || history.commits().isEmpty())
        return std::nullopt;
    return CommitPages::headerDetail(history.commits().size(), history.more(), branchName());
}

QString CommitsLoader::me() const
{
    const std::optional<GHUser>& user = m_page.services().session.me();
    return user ? user->login : QString();
}

QList<DropItem> CommitsLoader::branchItems() const
{
    const QString defaultBranch = m_page.repo().defaultBranch;
    QStringList names;
    for (const GHBranch& branch : m_branches)
        names.append(branch.name);
    if (names.isEmpty())
        names.append(defaultBranch);
    const QString current = branchName();
    QList<DropItem> items;
    for (const QString& name : names) {
        DropItem item;
        item.title = name;
        if (name == defaultBranch)
            item.detail = QStringLiteral("default");
        item.checked = name == current;
        // The default branch is stored as no pick, which branchName() turns back into the same
        // name. The guarded pointer makes an action run after the page is gone do nothing.
        item.action = [page = QPointer<RepoDetail>(&m_page), name, defaultBranch] {
            if (page)
                page->commitHistory().setBranch(name == defaultBranch ? std::nullopt : std::optional<QString>(name));
        };
        items.append(item);
    }
    return items;
}

QList<DropItem> CommitsLoader::authorItems() const
{
    const std::optional<QString>& author = m_page.commitHistory().author();
    const QPointer<RepoDetail> page(&m_page);
    QList<DropItem> items;
    DropItem anyone;
    anyone.title = QStringLiteral("anyone");
    anyone.checked = !author;
    anyone.action = [page] {
        if (page)
            page->commitHistory().setAuthor(std::nullopt);
    };
    items.append(anyone);
    const QString mine = me();
    for (const QString& login : m_people) {
        DropItem item;
        item.title = login == mine ? QStringLiteral("you") : login;
        item.keywords = login;
        item.checked = author == login;
        item.action = [page, login] {
            if (page)
                page->commitHistory().setAuthor(login);
        };
        items.append(item);
    }
    if (!m_peopleShortfall.isEmpty()) {
        DropItem more;
        more.title = m_peopleShortfall;
        more.disabled = true;
        items.append(more);
    }
    return items;
}

QString CommitsLoader::authorChip() const
{
    const std::optional<QString>& author = m_page.commitHistory().author();
    if (!author)
        return QStringLiteral("anyone");
    return *author == me() ? QStringLiteral("you") : *author;
}

void CommitsLoader::start()
{
    // followKey() below sets m_followedKey, so it doubles as the started mark: a second call
    // returns before connecting the signals twice.
    if (m_followedKey)
        return;
    connect(&m_page.commitHistory(), &CommitHistory::changed, this, &CommitsLoader::followKey);
    const ChangeCoalescer::Flags path = ChangeCoalescer::flagsOf(RepoDetail::Change::commitPath);
    connect(&m_page.changes(), &ChangeCoalescer::changed, this, [this, path](ChangeCoalescer::Flags flags) {
        if (flags & path)
            followKey();
    });
    followKey();
}

void CommitsLoader::followKey()
{
    const QStringList key = queryKey();
    // Signals that leave the key alone end here. The key is stored before the run starts, so a
    // signal raised by the run's own writes doesn't restart it.
    if (m_followedKey == key)
        return;
    m_followedKey = key;
    // The history can already hold the list for this key, as when an earlier loader filled it. A
    // run still out is then for another key and must not overwrite that list.
    if (m_page.commitHistory().loadedFor() == key) {
        m_firstPage.cancel();
        return;
    }
    m_firstPage.start([this](Cancellation cancel) { return loadFirstPage(cancel); });
}

QCoro::Task<> CommitsLoader::loadFirstPage(Cancellation cancel)
{
    const std::optional<GitHub> client = m_page.services().session.gh();
    if (!client)
        co_return;
    QPointer<CommitsLoader> self(this);
    CommitHistory& history = m_page.commitHistory();
    // Clearing this first makes loaded() false during the request, so loadOlder() refuses and the
    // header hides its count, while the old commits stay held until the answer comes.
    history.setLoadedFor(std::nullopt);
    setProblem(std::nullopt);
    const QStringList key = queryKey();
    const QString branch = branchName();
    const GitHub gh = client->cancelledBy(cancel);
    const QString path = QStringLiteral("repos/") + m_page.repo().fullName + QStringLiteral("/commits");
    try {
        QCoro::Task<QList<GHCommit>> request = gh.get<QList<GHCommit>>(path, pageQuery(1));
        const QList<GHCommit> page = co_await std::move(request);
        // Must come before any use of history, which belongs to the page and may be gone with it.
        if (dropped(self, cancel))
            co_return;
        history.setCommits(page);
        // A full page means more may follow. When the list ends exactly at a full page,
        // loadOlder() asks once more, gets an empty page and sets this to false.
        history.setMore(page.size() == CommitPages::pageSize);
        history.setLoadedFor(key);
    } catch (const GitHubError& error) {
        if (dropped(self, cancel))
            co_return;
        const GitHubError::Http* http = error.as<GitHubError::Http>();
        history.setCommits({});
        history.setMore(false);
        // GitHub answers 404 for an unknown branch and 409 for a repository without commits; the
        // 409 leaves an empty list and no error line. Errors without an HTTP status take the
        // second branch.
        if (http && http->status == 404)
            setProblem(QStringLiteral("No branch called ") + branch + u'.');
        else if (!http || http->status != 409)
            setProblem(QStringLiteral("Couldn't load commits: ") + error.description());
        history.setLoadedFor(key);
    } catch (...) {
        if (dropped(self, cancel))
            co_return;
        history.setCommits({});
        history.setMore(false);
        setProblem(QStringLiteral("Couldn't load commits: ") + errorSentence(std::current_exception()));
        history.setLoadedFor(key);
    }
}

QCoro::Task<> CommitsLoader::loadOlder()
{
    CommitHistory& history = m_page.commitHistory();
    const std::optional<GitHub> gh = m_page.services().session.gh();
    // m_loading keeps repeated scrolling from requesting the same page twice; loaded() refuses
    // while a first page is out, when the held commits may belong to another key.
    if (!history.more() || m_loading || !loaded() || !gh)
        co_return;
    QPointer<CommitsLoader> self(this);
    // For the log: the page may be gone once a request fails.
    const QString name = m_page.repo().fullName;
    setLoading(true);
    const QStringList key = queryKey();
    // Whole pages held plus one: pageSize commits give 2, twice pageSize give 3.
    const int number = int(history.commits().size() / CommitPages::pageSize) + 1;
    const QString path = QStringLiteral("repos/") + m_page.repo().fullName + QStringLiteral("/commits");
    try {
        QCoro::Task<QList<GHCommit>> request = gh->get<QList<GHCommit>>(path, pageQuery(number));
        const QList<GHCommit> page = co_await std::move(request);
        if (!self)
            co_return;
        // The second test matters when the key changed and came back: a first-page run then has
        // loadedFor() unset, and older commits must not join the list it will replace.
        if (queryKey() == key && history.loadedFor() == key) {
            // GitHub counts pages from the newest commit, so one pushed since the last request
            // shifts the list by one and the last held commit returns at the top of this page.
            // Matching by sha drops it.
            QSet<QString> held;
            for (const GHCommit& commit : history.commits())
                held.insert(commit.sha);
            QList<GHCommit> commits = history.commits();
            for (const GHCommit& commit : page) {
                if (!held.contains(commit.sha)) {
                    held.insert(commit.sha);
                    commits.append(commit);
                }
            }
            history.setCommits(commits);
            // Judged by what GitHub sent, not by what was appended: a full page with dropped
            // repeats still means more.
            history.setMore(page.size() == CommitPages::pageSize);
        }
    } catch (...) {
        // Nothing shows: the row stays, and the next scroll to it tries again.
        logFailure(QStringLiteral("Reading older commits of ") + name, std::current_exception());
    }
    // Reached after success, a changed key and a failure alike, so the flag can't stick and block
    // later calls.
    if (self)
        setLoading(false);
}

QCoro::Task<> CommitsLoader::loadBranches()
{
    const std::optional<GitHub> gh = m_page.services().session.gh();
    if (!m_branches.isEmpty() || !gh)
        co_return;
    QPointer<CommitsLoader> self(this);
    // For the log: the page may be gone once a request fails.
    const QString name = m_page.repo().fullName;
    const QString path = QStringLiteral("repos/") + m_page.repo().fullName + QStringLiteral("/branches");
    QList<GHBranch> branches;
    try {
        QCoro::Task<QList<GHBranch>> request = gh->getAllPages<GHBranch>(path, {}, 3);
        branches = co_await std::move(request);
    } catch (...) {
        logFailure(QStringLiteral("Reading the branches of ") + name, std::current_exception());
        // A failure goes on as an empty list, so changed is still emitted and listeners can
        // redraw.
        branches.clear();
    }
    if (!self)
        co_return;
    m_branches = CommitPages::sortedBranches(branches, m_page.repo().defaultBranch);
    Q_EMIT changed();
}

QCoro::Task<> CommitsLoader::loadPeople()
{
    const std::optional<GitHub> gh = m_page.services().session.gh();
    if (!m_people.isEmpty() || !gh)
        co_return;
    QPointer<CommitsLoader> self(this);
    // For the log: the page may be gone once a request fails.
    const QString name = m_page.repo().fullName;
    const QString path = QStringLiteral("repos/") + m_page.repo().fullName + QStringLiteral("/contributors");
    PagedList<CommitContributor> contributors;
    try {
        QCoro::Task<PagedList<CommitContributor>> request = getCountedPages<CommitContributor>(*gh, path, {}, 1);
        contributors = co_await std::move(request);
    } catch (...) {
        logFailure(QStringLiteral("Reading the contributors of ") + name, std::current_exception());
        contributors = {};
    }
    if (!self)
        co_return;
    m_people = CommitPages::people(contributors.items, me());
    // Counted with the bots, as GitHub counts them.
    const QString part = partOfList(contributors.items.size(), contributors.total, QStringLiteral("contributors"));
    // An empty part means nothing is missing; the text then stays empty and authorItems() adds no
    // row for it.
    m_peopleShortfall = part.isEmpty() ? part : part + QStringLiteral(": type a login to find the others");
    Q_EMIT changed();
}

// Loads nothing itself: the page reports the commitPath change, and the connection made in start()
// passes it to followKey().
void CommitsLoader::submitPath(const QString& draft) { m_page.setCommitPath(CommitPages::submittedPath(draft)); }

void CommitsLoader::setLoading(bool value)
{
    if (m_loading == value)
        return;
    m_loading = value;
    Q_EMIT changed();
}

void CommitsLoader::setProblem(const std::optional<QString>& value)
{
    if (m_problem == value)
        return;
    m_problem = value;
    Q_EMIT changed();
}
