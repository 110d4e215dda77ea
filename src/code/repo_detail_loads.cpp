/*
 * Fills the repository page from GitHub and carries out requests to open a certain part of it.
 * loadPage brings the README and then the current folder's listing, with the releases requested
 * alongside, while handleCodeRequest switches tabs and starts a load for a commit or for a release
 * the page doesn't hold. The coroutines that change the page keep a QPointer to it and test that
 * before touching members after an await. finishEditing puts committed text straight into the
 * page, without another fetch.
 */
#include "code/repo_detail.h"

#include "attention/attention.h"
#include "core/spawn.h"
#include "github/failure_log.h"
#include "github/github.h"
#include "github/github_error.h"
#include "model/code_request.h"
#include "model/navigation.h"
#include "model/session.h"
#include "model/showcase.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace {

QString reposPath(const GHRepo& repo) { return QStringLiteral("repos/") + repo.fullName; }

} // namespace

QList<RepoDetail::Tab> RepoDetail::tabs() const
{
    // Counts the releases the page holds, not those of the repository: loadReleases asks for 20 at
    // most.
    const QString releases = m_releases.isEmpty() ? QStringLiteral("Releases")
                                                  : QStringLiteral("Releases ") + QString::number(m_releases.size());
    QList<Tab> list{
        {QStringLiteral("readme"), QStringLiteral("Readme")},
        {QStringLiteral("files"), QStringLiteral("Files")},
        {QStringLiteral("commits"), QStringLiteral("Commits")},
        {QStringLiteral("releases"), releases},
        {QStringLiteral("actions"), QStringLiteral("Actions")},
    };
    if (canPush())
        list.append({QStringLiteral("security"), securityLabel()});
    list.append({QStringLiteral("members"), QStringLiteral("Members")});
    list.append({QStringLiteral("terminal"), QStringLiteral("Terminal")});
    return list;
}

QString RepoDetail::securityLabel() const
{
    // The page's own count wins, even when it is 0; the attention list is searched only while
    // there is none. A count of 3 gives "Security 3", while 0 or no count gives the plain word.
    std::optional<qint64> count = m_securityCount;
    if (!count) {
        const QString name = m_repo.fullName.toLower();
        for (const RepoAttention& entry : m_services.attention.attention()) {
            if (entry.repo.toLower() == name) {
                count = entry.alertTotal;
                break;
            }
        }
    }
    if (count && *count >= 1)
        return QStringLiteral("Security ") + QString::number(*count);
    return QStringLiteral("Security");
}

QCoro::Task<> RepoDetail::loadPage()
{
    const std::optional<GitHub> gh = m_services.session.gh();
    if (!gh)
        co_return;
    QPointer<RepoDetail> self(this);
    // For the log: the page may be gone once a request fails.
    const QString name = m_repo.fullName;
    // Started now, awaited last: the releases come in beside the README and the listing.
    QCoro::Task<QList<GHRelease>> releases = loadReleases(*gh, m_repo);

    std::optional<QString> readme;
    try {
        const QString path = reposPath(m_repo) + QStringLiteral("/readme");
        readme = co_await gh->text(path, QByteArrayLiteral("application/vnd.github.raw"));
    } catch (...) {
        logFailure(QStringLiteral("Reading the README of ") + name, std::current_exception());
        // A failed README is logged and becomes none, and the listing and the releases still load.
        readme.reset();
    }
    // With the page gone, the listing is skipped, but the releases below are still awaited because
    // their request has already started.
    if (self) {
        setReadme(readme);
        QCoro::Task<> listing = loadDirectory();
        co_await std::move(listing);
    }

    QList<GHRelease> loaded;
    try {
        loaded = co_await std::move(releases);
    } catch (...) {
        logFailure(QStringLiteral("Reading the releases of ") + name, std::current_exception());
        loaded.clear();
    }
    if (!self)
        co_return;
    setReleases(loaded);
    // Set last, so the page counts as loaded only once the README, the listing and the releases
    // have each arrived or failed.
    setLoaded(true);
}

QCoro::Task<> RepoDetail::loadDirectory()
{
    const std::optional<GitHub> gh = m_services.session.gh();
    if (!gh)
        co_return;
    QPointer<RepoDetail> self(this);
    // A copy, because m_dir can change during the request and the check after the await needs the
    // folder this load began with.
    const QString dir = m_dir;
    // A new try of the folder starts without the last one's failure.
    setLoadError(std::nullopt);
    QString path = reposPath(m_repo) + QStringLiteral("/contents");
    // For the folder "src/code" the path ends in "/contents/src/code"; the root keeps the bare
    // "/contents".
    if (!dir.isEmpty())
        path += u'/' + dir;

    QList<GHContent> listing;
    std::exception_ptr failure;
    try {
        listing = co_await gh->get<QList<GHContent>>(path);
    } catch (...) {
        // Kept for later instead of being shown here, so that the check below can first discard
        // the failure of a folder already left.
        failure = std::current_exception();
    }
    // A listing that arrives after the person moved to another folder is not theirs any more.
    if (!self || m_dir != dir)
        co_return;

    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const GitHubError& error) {
            const GitHubError::Http* http = error.as<GitHubError::Http>();
            // GitHub answers 404 for the contents of a repository without files, so a 404 at the
            // root is taken as an empty repository. In a subfolder it is an ordinary load error.
            if (http && http->status == 404 && dir.isEmpty())
                setEmpty(true);
            else
                setLoadError(error.description());
        } catch (...) {
            setLoadError(errorSentence(failure));
        }
        co_return;
    }

    std::stable_sort(listing.begin(), listing.end(), &RepoDetail::entryOrder);
    setEntries(listing);
    // Only the root listing sets the README's name, which finishEditing later compares with the
    // path of the edited file.
    if (dir.isEmpty()) {
        const auto readme = std::find_if(listing.cbegin(), listing.cend(),
            [](const GHContent& entry) { return entry.name.toLower().startsWith(QStringLiteral("readme")); });
        setReadmeName(readme != listing.cend() ? readme->name : QStringLiteral("README.md"));
    }
}

// The client and the repository come by value, so the coroutine owns its copies and reads no
// member of the page while the request runs. That lets loadPage start it early and await it late.
QCoro::Task<QList<GHRelease>> RepoDetail::loadReleases(GitHub gh, GHRepo repo)
{
    const QString path = reposPath(repo) + QStringLiteral("/releases");
    const GitHub::Query query{{QStringLiteral("per_page"), QStringLiteral("20")}};
    co_return co_await gh.get<QList<GHRelease>>(path, query);
}

// Refreshes the whole list first and asks for the single release only when the list lacks it, as
// with a release beyond the first 20.
QCoro::Task<> RepoDetail::loadRelease(qint64 id)
{
    const std::optional<GitHub> gh = m_services.session.gh();
    if (!gh)
        co_return;
    QPointer<RepoDetail> self(this);
    // For the log: the page may be gone once a request fails.
    const QString name = m_repo.fullName;
    std::optional<QList<GHRelease>> fetched;
    try {
        fetched = co_await loadReleases(*gh, m_repo);
    } catch (...) {
        logFailure(QStringLiteral("Reading the releases of ") + name, std::current_exception());
        fetched.reset();
    }
    if (!self)
        co_return;
    // If the refresh failed, the releases already held serve as the base, so a network error
    // doesn't empty the tab.
    QList<GHRelease> list = fetched ? *fetched : m_releases;
    const auto holds = [id](const QList<GHRelease>& releases) {
        return std::any_of(releases.cbegin(), releases.cend(), [id](const GHRelease& r) { return r.id == id; });
    };
    if (holds(list)) {
        setReleases(list);
        co_return;
    }
    std::optional<GHRelease> release;
    try {
        const QString path = reposPath(m_repo) + QStringLiteral("/releases/") + QString::number(id);
        release = co_await gh->get<GHRelease>(path);
    } catch (...) {
        logFailure(QStringLiteral("Reading release %1 of %2").arg(QString::number(id), name), std::current_exception());
        release.reset();
    }
    if (!self)
        co_return;
    // The release goes in front of the list; when its own request failed, the list is set without
    // it.
    if (release)
        list.prepend(*release);
    setReleases(list);
}

QCoro::Task<> RepoDetail::loadCommit(QString sha)
{
    const std::optional<GitHub> gh = m_services.session.gh();
    if (!gh)
        co_return;
    QPointer<RepoDetail> self(this);
    // For the log: the page may be gone once a request fails.
    const QString name = m_repo.fullName;
    // Built before the request, because the fallback below opens it after a failed fetch even if
    // the page is gone by then, when m_repo could no longer be read.
    const QString webPage =
        m_repo.htmlUrl + QStringLiteral("/commit/") + QString::fromLatin1(QUrl::toPercentEncoding(sha));
    std::optional<GHCommit> commit;
    try {
        const QString path = reposPath(m_repo) + QStringLiteral("/commits/") + sha;
        commit = co_await gh->get<GHCommit>(path);
    } catch (...) {
        logFailure(QStringLiteral("Reading commit %1 of %2").arg(sha, name), std::current_exception());
        commit.reset();
    }
    if (!commit) {
        openExternal(webPage);
        co_return;
    }
    if (self)
        setOpenCommit(commit);
}

void RepoDetail::handleCodeRequest(const std::optional<CodeRequest>& request)
{
    // Names compare without regard to case, so "Me/App" matches "me/app". A request for another
    // repository is left pending, not cleared.
    if (!request || request->repo.toLower() != m_repo.fullName.toLower())
        return;
    // Copied before the pending request is cleared, since `request` may refer to the very value
    // that the next line replaces.
    const CodeTarget target = request->target;
    m_services.navigation.setCodeRequest(std::nullopt);

    if (const CodeTarget::Commit* commit = target.as<CodeTarget::Commit>()) {
        // The page of an earlier commit never stands in for the one asked for.
        setOpenCommit(std::nullopt);
        setTab(QStringLiteral("commits"));
        spawn(loadCommit(commit->sha), this, QStringLiteral("loading a requested commit"));
        return;
    }
    setOpenCommit(std::nullopt);
    if (const CodeTarget::Run* run = target.as<CodeTarget::Run>()) {
        setTab(QStringLiteral("actions"));
        setActionsRun(run->runId);
    } else if (const CodeTarget::Security* security = target.as<CodeTarget::Security>()) {
        setTab(QStringLiteral("security"));
        setSecurityPackage(security->package);
    } else if (target.as<CodeTarget::Actions>()) {
        setTab(QStringLiteral("actions"));
    } else if (const CodeTarget::Releases* releases = target.as<CodeTarget::Releases>()) {
        setTab(QStringLiteral("releases"));
        // Set even when the request names no release, which drops an earlier pick. With an id it
        // is set at once, before the release itself may have arrived.
        setPickedRelease(releases->releaseId);
        if (!releases->releaseId)
            return;
        const qint64 id = *releases->releaseId;
        const bool held = std::any_of(
            m_releases.cbegin(), m_releases.cend(), [id](const GHRelease& release) { return release.id == id; });
        if (!held)
            spawn(loadRelease(id), this, QStringLiteral("loading a requested release"));
    }
}

void RepoDetail::finishEditing(const std::optional<QString>& committedText)
{
    // Copied before the editing state is cleared, as the edited path is still needed below.
    const std::optional<EditTarget> edited = m_editing;
    setEditing(std::nullopt);
    // Without committed text the editor just closes, and the README and the open file stay as they
    // were.
    if (!committedText || !edited)
        return;
    // The README's name comes from the root listing, so "README.md" matches here but
    // "docs/README.md" does not.
    if (edited->path == m_readmeName)
        setReadme(committedText);
    if (m_file && m_file->path == edited->path)
        setFile(FileText{.path = edited->path, .content = *committedText, .binary = false, .truncated = false});
}

// Puts folders before files and orders each group by lower-cased name: the folder "src" comes
// before "a.txt", and "a.txt" before "B.txt". Names that differ only in case count as equal, which
// std::stable_sort needs reported as false both ways, and they keep the order GitHub sent.
bool RepoDetail::entryOrder(const GHContent& a, const GHContent& b)
{
    const bool aDir = a.type == QStringLiteral("dir");
    const bool bDir = b.type == QStringLiteral("dir");
    if (aDir != bDir)
        return aDir;
    return a.name.toLower() < b.name.toLower();
}

// Names the same target kinds that handleCodeRequest has a branch for, so the two must change
// together. A kind accepted here without a branch there would have its request cleared with no tab
// opened.
bool RepoDetail::showsTarget(const CodeTarget& target)
{
    return target.as<CodeTarget::Commit>() || target.as<CodeTarget::Releases>() || target.as<CodeTarget::Run>()
        || target.as<CodeTarget::Actions>() || target.as<CodeTarget::Security>();
}
