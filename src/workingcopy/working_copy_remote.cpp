/*
 * Exchanges commits with the remote, stashes changes and finds the branch's open pull request.
 * Stash, pull, push and the requested fetch go through runGuarded, while the background fetch and
 * the lookup run beside it. m_lastFetch spaces out the background fetches. m_pullFor names the
 * branch already looked up; push clears it so that the next findPull asks again. Code that touches
 * the model after an await first checks a QPointer, since the model may be gone by then.
 */
#include "workingcopy/working_copy.h"

#include "github/failure_log.h"
#include "github/github.h"
#include "model/model_clock.h"
#include "workingcopy/git.h"

namespace {

constexpr double fetchSeconds = 120;
constexpr double syncSeconds = 300;
constexpr qint64 backgroundFetchEverySeconds = 300;

// One entry of the pull-request list; other keys are ignored.
struct PullEntry {
    qint64 number = 0;
    QString title;

    static constexpr auto jsonFields()
    {
        return std::tuple{jsonField<"number">(&PullEntry::number), jsonField<"title">(&PullEntry::title)};
    }
};

}

QCoro::Task<> WorkingCopy::stash()
{
    // Without --include-untracked, new files would stay behind in the clone.
    auto guarded = runGuarded(QStringLiteral("stashing"),
        {QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("--include-untracked"), QStringLiteral("-m"),
            QStringLiteral("Quillmore")},
        Git::quickSeconds);
    co_await std::move(guarded);
}

QCoro::Task<> WorkingCopy::popStash()
{
    auto guarded =
        runGuarded(QStringLiteral("restoring"), {QStringLiteral("stash"), QStringLiteral("pop")}, Git::quickSeconds);
    co_await std::move(guarded);
}

QCoro::Task<> WorkingCopy::pullUpstream()
{
    // --no-edit takes git's own merge message; otherwise a merge could open an editor and wait for
    // it.
    auto guarded =
        runGuarded(QStringLiteral("pulling"), {QStringLiteral("pull"), QStringLiteral("--no-edit")}, syncSeconds);
    co_await std::move(guarded);
}

QCoro::Task<> WorkingCopy::push()
{
    QPointer<WorkingCopy> self(this);
    // Read when the push starts: a branch never published gets its upstream now.
    const QStringList arguments = m_status.upstream
        ? QStringList{QStringLiteral("push")}
        : QStringList{
            QStringLiteral("push"), QStringLiteral("--set-upstream"), QStringLiteral("origin"), QStringLiteral("HEAD")};
    auto guarded = runGuarded(QStringLiteral("pushing"), arguments, syncSeconds);
    co_await std::move(guarded);
    if (self)
        self->m_pullFor.reset();
}

QCoro::Task<> WorkingCopy::fetch()
{
    QPointer<WorkingCopy> self(this);
    auto guarded =
        runGuarded(QStringLiteral("fetching"), {QStringLiteral("fetch"), QStringLiteral("--quiet")}, fetchSeconds);
    co_await std::move(guarded);
    // Reached only when the fetch succeeded, so a failed one doesn't put off the next background
    // fetch.
    if (self)
        self->m_lastFetch = self->m_clock.now();
}

QCoro::Task<> WorkingCopy::fetchInBackground()
{
    const QDateTime now = m_clock.now();
    // With a last fetch 299 seconds ago this returns; at 300 it fetches.
    if (m_lastFetch && m_lastFetch->secsTo(now) < backgroundFetchEverySeconds)
        co_return;
    // Set before the fetch starts, so a second call meanwhile does nothing.
    m_lastFetch = now;
    QPointer<WorkingCopy> self(this);
    // This fetch can overlap a guarded pull, which reads FETCH_HEAD, so it leaves that file alone.
    // The result is ignored: a failure is silent and still counts as the last fetch.
    auto run = Git::exec(m_path,
        {QStringLiteral("fetch"), QStringLiteral("--quiet"), QStringLiteral("--no-write-fetch-head")}, fetchSeconds);
    co_await std::move(run);
    if (!self)
        co_return;
    auto reread = coalescedRefresh();
    co_await std::move(reread);
}

QCoro::Task<> WorkingCopy::findPull(const GitHub* client)
{
    // The lookup goes on after the caller's pointer may have ended, so it works on a copy of the
    // client.
    std::shared_ptr<const GitHub> gh = client ? std::make_shared<const GitHub>(*client) : nullptr;
    if (m_findingPull) {
        // The outer optional tells "nobody called" from "called without a client", which must
        // still clear the pull request. Several calls during one lookup leave only the last
        // client.
        m_pullAgain = gh;
        co_return;
    }
    QPointer<WorkingCopy> self(this);
    m_findingPull = true;
    for (;;) {
        auto lookup = lookUpPull(gh);
        co_await std::move(lookup);
        if (!self)
            co_return;
        if (!m_pullAgain)
            break;
        gh = *m_pullAgain;
        // Emptied before the next lookup starts, so a call during that one is noticed as well.
        m_pullAgain.reset();
    }
    m_findingPull = false;
}

QCoro::Task<> WorkingCopy::lookUpPull(std::shared_ptr<const GitHub> client)
{
    const std::optional<QString> branch = m_status.branch;
    if (!client || !branch || *branch == m_repo.defaultBranch) {
        // Forgetting the branch here means that coming back to it later asks again.
        m_pullFor.reset();
        setPull(std::nullopt);
        co_return;
    }
    if (m_pullFor == branch)
        co_return;
    // Set before the request, as the mark that the answer is checked against below. It stays after
    // a failure, so the same branch isn't asked about again until something clears it.
    m_pullFor = branch;
    const QString path = QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/pulls");
    // GitHub filters by "owner:branch", so owner "octo" and branch "fix" give "octo:fix". One
    // entry is enough, as only the first is used.
    const GitHub::Query query{{QStringLiteral("head"), m_repo.owner.login + u':' + *branch},
        {QStringLiteral("state"), QStringLiteral("open")}, {QStringLiteral("per_page"), QStringLiteral("1")}};
    QPointer<WorkingCopy> self(this);
    const QString what = QStringLiteral("Looking up the pull request of %1 in %2").arg(*branch, m_repo.fullName);
    std::optional<Brief> found;
    try {
        auto listing = client->get<QList<PullEntry>>(path, query);
        const QList<PullEntry> entries = co_await std::move(listing);
        if (!entries.isEmpty())
            found = Brief{entries.first().number, entries.first().title};
    } catch (...) {
        logFailure(what, std::current_exception());
        found.reset();
    }
    // A lookup cleared meanwhile (a push, a switch) asks again; this answer is old.
    if (self && self->m_pullFor == branch)
        self->setPull(found);
}

QCoro::Task<int> WorkingCopy::unmergedCount()
{
    if (!m_status.head)
        co_return 0;
    // Counts against the local copy of origin's branch, so the number is as fresh as the last
    // fetch. Three commits on top of it give 3.
    auto run = Git::exec(m_path,
        {QStringLiteral("rev-list"), QStringLiteral("--count"),
            QStringLiteral("origin/") + m_repo.defaultBranch + QStringLiteral("..HEAD")},
        Git::quickSeconds);
    const Shell::Result result = co_await std::move(run);
    if (result.status != 0 || result.timedOut)
        co_return 0;
    bool ok = false;
    const int count = result.out.trimmed().toInt(&ok);
    co_return ok ? count : 0;
}
