// The data's task: the load, the quick reload, the refresh loop, the dependency review.

#include "pulls/page/conversation_data.h"

#include "github/diff_parser.h"
#include "github/github_error.h"
#include "github/network_error.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/session.h"
#include "pulls/writes/pull_actions.h"
#include "pulls/merge_gate_loading.h"
#include "pulls/page/commit_checks.h"
#include "pulls/page/preview_link.h"
#include "pulls/pulls_log.h"
#include "pulls/reviews/review_threads.h"
#include "pulls/reviews/viewed_files.h"
#include "pulls/stacks.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QtConcurrent>

#include <exception>
#include <variant>

namespace {

// What a request gave: its value or what it threw.
template <class T>
using Outcome = std::variant<T, std::exception_ptr>;

// Awaits `task` and keeps what it threw instead of passing it on. Started
// at once, so several of them run side by side.
template <class T>
QCoro::Task<Outcome<T>> attempt(QCoro::Task<T> task)
{
    // Without this, one failed request would throw out of the caller and skip the parts that come
    // after it.
    try {
        co_return Outcome<T>(co_await std::move(task));
    } catch (...) {
        co_return Outcome<T>(std::current_exception());
    }
}

// The value of a part of the page nothing on screen reports the failure of;
// the failure goes to the log.
template <class T>
const T* valueOrLogged(const Outcome<T>& outcome, const char* part, const QString& where)
{
    // The pointer looks into `outcome`, so it is valid only as long as that object lives. Callers
    // keep the outcome in a named local for this reason.
    if (const T* value = std::get_if<T>(&outcome))
        return value;
    const std::exception_ptr error = std::get<std::exception_ptr>(outcome);
    // A request the page itself called off is no failure, so it leaves no line in the log.
    if (!isCallerCancellation(error))
        qCWarning(lcPulls).noquote()
            << QStringLiteral("The %1 of %2 didn't load: %3").arg(QLatin1String(part), where, errorSentence(error));
    return nullptr;
}

QString diffTooLargeText()
{
    return QStringLiteral("This diff is too large for GitHub to send. Open it on GitHub to read it.");
}

bool isTooLarge(const std::exception_ptr& error)
{
    // An exception_ptr can be inspected only by throwing it again. It must not be null, which
    // rethrow_exception doesn't allow.
    try {
        std::rethrow_exception(error);
    } catch (const GitHubError& e) {
        const auto* http = e.as<GitHubError::Http>();
        // GitHub answers a diff request with status 406 when the diff is over its size limit;
        // loadWith then shows its own text instead of the general error.
        return http && http->status == 406;
    } catch (...) {
        return false;
    }
}

// A branch name that would walk the API's paths when put into one.
bool walksPaths(const QString& ref)
{
    // Only whole pieces count: "a/../b" is refused, while "release/1.2" and "v1..2" pass.
    const QStringList pieces = ref.split(u'/');
    return pieces.contains(QStringLiteral(".")) || pieces.contains(QStringLiteral(".."));
}

// A changed file whose review may change the dependencies.
bool isDependencyFile(const QString& path)
{
    const QString lower = path.toLower();
    const QString name = lower.section(u'/', -1);
    if (DependencyReview::manifests().contains(name))
        return true;
    if (name.startsWith(QLatin1String("requirements")) && name.endsWith(QLatin1String(".txt")))
        return true;
    if (name.endsWith(QLatin1String(".csproj")) || name.endsWith(QLatin1String(".fsproj"))
        || name.endsWith(QLatin1String(".vbproj")))
        return true;
    return lower.startsWith(QLatin1String(".github/workflows/"))
        && (name.endsWith(QLatin1String(".yml")) || name.endsWith(QLatin1String(".yaml")));
}

// refreshInterval picks one of these two for each round of watchPull.
constexpr qint64 quickInterval = 10'000;
constexpr qint64 slowInterval = 60'000;
// The page limit for comments, reviews and line comments, each of which is fetched page by page.
constexpr int pagesOfText = 10;
constexpr int diffLineLimit = 4000;

} // namespace

std::optional<GitHub> ConversationData::client(const Cancellation& cancel) const
{
    // Requests run to their end even after a stop; what they bring is then
    // dropped by the caller's check of `cancel`.
    if (cancel.isCancelled())
        return std::nullopt;
    return m_session.gh();
}

void ConversationData::start()
{
    // Drops the wait left by an earlier call, so repeated starts don't pile up connections. The
    // handler below comes back through here as well once there is a client.
    disconnect(m_startOnClient);
    if (!m_session.gh()) {
        m_startOnClient = connect(&m_session, &Session::ghChanged, this, [this] {
            if (m_session.gh())
                start();
        });
        return;
    }
    m_task.start([this](Cancellation cancel) { return pageTask(cancel); });
}

void ConversationData::stop()
{
    disconnect(m_startOnClient);
    m_task.cancel();
    // Ends the loads and reloads begun outside the page task. They hold copies of the old
    // cancellation, so it must fire before it is replaced; the fresh one lets later calls run
    // after a new start.
    m_life.cancel();
    m_life = Cancellation();
}

QCoro::Task<> ConversationData::pageTask(Cancellation cancel)
{
    // Stays false until the load has gone through all its follow-ups, so checks not yet asked for
    // can be told from a pull request that has none.
    setChecksLoaded(false);
    auto pending1 = loadWith(cancel);
    co_await std::move(pending1);
    if (cancel.isCancelled())
        co_return;
    // Comes after the load because the first wait depends on the checks, pull request and gate
    // stored by it. If the pull request didn't load, the loop still starts and asks again.
    auto pending2 = watchPull(cancel);
    co_await std::move(pending2);
}

// For callers outside the page task: bound to m_life, which stop() fires, rather than to the
// task's own cancellation.
QCoro::Task<> ConversationData::load() { return loadWith(m_life); }

QCoro::Task<> ConversationData::loadWith(Cancellation cancel)
{
    const std::optional<GitHub> gh = client(cancel);
    if (!gh)
        co_return;
    const bool pullRequest = isPull();
    const QString item =
        QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/issues/") + QString::number(m_item.number);
    // GitHub keeps a pull request's general comments under its issue path and its reviews and line
    // comments under its pull path, so for number 12 both ".../issues/12" and ".../pulls/12" are
    // used.
    const QString pullPath =
        QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/pulls/") + QString::number(m_item.number);

    // The five first requests leave together; the follow-ups wait for them.
    auto comments = attempt(gh->getAllPages<GHComment>(item + QStringLiteral("/comments"), {}, pagesOfText));
    // These stay empty for an issue, and are dereferenced only under the same `pullRequest` test
    // that fills them.
    std::optional<QCoro::Task<Outcome<GHPull>>> pull;
    std::optional<QCoro::Task<Outcome<QString>>> diffText;
    std::optional<QCoro::Task<Outcome<QList<GHReview>>>> reviews;
    std::optional<QCoro::Task<Outcome<QList<GHReviewComment>>>> lineComments;
    if (pullRequest) {
        pull = attempt(gh->get<GHPull>(pullPath));
        // The same address as the pull request itself; the media type makes GitHub send the diff
        // as text instead of JSON.
        diffText = attempt(gh->text(pullPath, QByteArrayLiteral("application/vnd.github.diff")));
        reviews = attempt(gh->getAllPages<GHReview>(pullPath + QStringLiteral("/reviews"), {}, pagesOfText));
        lineComments =
            attempt(gh->getAllPages<GHReviewComment>(pullPath + QStringLiteral("/comments"), {}, pagesOfText));
    }

    // Holds the first failure in the order pull request, diff, comments. A later one doesn't
    // replace it, and failures of the other parts go to the log or to the threads' own error.
    std::optional<QString> error;
    const QString where = m_repo.fullName + u'#' + QString::number(m_item.number);
    if (pullRequest) {
        const Outcome<GHPull> pulled = co_await std::move(*pull);
        // Repeated after each await in this function, before the answer is stored, so that a
        // stopped page takes in nothing that arrives late.
        if (cancel.isCancelled())
            co_return;
        if (const auto* value = std::get_if<GHPull>(&pulled))
            setPull(*value);
        else
            error = errorSentence(std::get<std::exception_ptr>(pulled));

        Outcome<QString> text = co_await std::move(*diffText);
        if (cancel.isCancelled())
            co_return;
        if (auto* value = std::get_if<QString>(&text)) {
            // Read, not handed over: the rows copy the lines they keep, so the
            // text goes once parsed, however far it runs past the rows shown. A
            // named future: GCC 12 destroys a temporary lambda twice across
            // co_await.
            QFuture<QList<DiffLine>> parsing = QtConcurrent::run([whole = std::move(*value)]() mutable {
                // The lambda is mutable so that the text can be moved out of the capture; a const
                // capture would be copied. As a local, it is freed when the parse returns.
                const QString text = std::move(whole);
                return parseDiff(QStringView(text), diffLineLimit);
            });
            // The parse runs on a pool thread, which keeps a long diff from blocking the GUI.
            const QList<DiffLine> lines = co_await parsing;
            if (cancel.isCancelled())
                co_return;
            setDiff(lines);
        } else if (!error)
            error = isTooLarge(std::get<std::exception_ptr>(text)) ? diffTooLargeText()
                                                                   : errorSentence(std::get<std::exception_ptr>(text));

        const Outcome<QList<GHReview>> reviewed = co_await std::move(*reviews);
        if (cancel.isCancelled())
            co_return;
        if (const auto* value = valueOrLogged(reviewed, "reviews", where))
            setReviews(*value);

        const Outcome<QList<GHReviewComment>> lines = co_await std::move(*lineComments);
        if (cancel.isCancelled())
            co_return;
        if (const auto* value = valueOrLogged(lines, "line comments", where))
            setReviewComments(*value);

        if (m_pull) {
            // A repository missing on either side counts as a fork, as do differing names: head
            // "ann/app" against base "org/app" is one, "org/app" on both sides isn't.
            const bool fork =
                !m_pull->head.repo || !m_pull->base.repo || m_pull->head.repo->fullName != m_pull->base.repo->fullName;
            m_navigation.setOnScreen(Navigation::OnScreen{m_repo, m_item, m_pull->head.ref, fork});
        }

        // Follow-ups, one after another, each reading the pull request stored now.
        if (m_pull && m_pull->head.sha) {
            // Copied because another reload can replace m_pull during the await. The checks are
            // then stored with the commit they were asked for, which watchPull later compares.
            const QString sha = *m_pull->head.sha;
            auto pending3 = loadCommitChecks(*gh, m_repo.fullName, sha);
            const QList<PRCheck> checks = co_await std::move(pending3);
            if (cancel.isCancelled())
                co_return;
            setChecks(checks, sha);
        }
        if (m_pull) {
            auto pending4 = loadBehindBy(*gh, *m_pull);
            const int behind = co_await std::move(pending4);
            if (cancel.isCancelled())
                co_return;
            setBehindBy(behind);
        }
        if (isOpen() && m_pull) {
            auto pending5 = attempt(loadMergeGate(*gh, m_repo.fullName, m_item.number, m_pull->base.ref));
            const Outcome<std::optional<MergeGate>> gate = co_await std::move(pending5);
            if (cancel.isCancelled())
                co_return;
            // Two layers: the request may have failed, or it may have worked and found no gate. In
            // both cases the gate stored earlier stays.
            if (const auto* value = valueOrLogged(gate, "merge gate", where); value && *value)
                storeGate(*value);
        }
        if (isOpen()) {
            auto pending6 = Stacks::loadPulls(*gh, m_repo.fullName, true, m_clock);
            const QList<StackPull> lists = co_await std::move(pending6);
            if (cancel.isCancelled())
                co_return;
            setStack(Stacks::chain(m_item.number, lists, m_repo.defaultBranch));
        }
        // Must follow the storing of the diff and the pull request: it looks for dependency files
        // in m_diff and compares the two commits of m_pull.
        auto pending7 = refreshDependencyReview(cancel);
        co_await std::move(pending7);
        if (cancel.isCancelled())
            co_return;
        auto pending8 = attempt(fetchReviewThreads(*gh, m_repo.fullName, m_item.number));
        const Outcome<QList<ReviewThread>> threads = co_await std::move(pending8);
        if (cancel.isCancelled())
            co_return;
        storeThreads(threads);
        // Called for the log alone; storeThreads has already put the value or the error on the
        // page.
        valueOrLogged(threads, "review threads", where);
        auto pending9 = attempt(fetchViewedFiles(*gh, m_repo.fullName, m_item.number));
        const Outcome<QMap<QString, QString>> viewed = co_await std::move(pending9);
        if (cancel.isCancelled())
            co_return;
        if (const auto* value = valueOrLogged(viewed, "viewed files", where))
            setViewedFiles(*value);
        if (canPush()) {
            auto pending10 = m_actions.loadRepoSettings(m_repo.fullName);
            co_await std::move(pending10);
            if (cancel.isCancelled())
                co_return;
        }
        // Reached also when some parts failed, since it says that the load is through, not that it
        // succeeded. A cancelled load returns before it.
        setChecksLoaded(true);
    }

    // This request left first but is read last, so its failure is reported only if neither the
    // pull request nor the diff failed.
    const Outcome<QList<GHComment>> said = co_await std::move(comments);
    if (cancel.isCancelled())
        co_return;
    if (const auto* value = std::get_if<QList<GHComment>>(&said))
        setComments(*value);
    else if (!error)
        error = errorSentence(std::get<std::exception_ptr>(said));
    // Stored even when empty, which clears the error of an earlier load.
    setLoadError(error);

    // The preview of an open pull request: its head's deployments, else the links of bots' comments.
    if (!pullRequest || !isOpen())
        co_return;
    std::optional<QString> preview;
    if (m_pull && m_pull->head.sha) {
        auto deployed = PreviewLink::fromDeployments(*gh, m_repo.fullName, *m_pull->head.sha);
        preview = co_await std::move(deployed);
        if (cancel.isCancelled())
            co_return;
    }
    if (!preview) {
        QList<PreviewLink::Comment> comments;
        // as_const keeps the loop from detaching the shared list, which would copy it.
        for (const GHComment& comment : std::as_const(m_comments))
            comments.append({comment.user ? comment.user->login : QString(), comment.body.value_or(QString()),
                comment.user ? comment.user->type : std::nullopt});
        preview = PreviewLink::fromComments(comments);
    }
    // With no link found this stores an empty value, so a preview from an earlier load doesn't
    // linger.
    setPreview(preview);
}

QCoro::Task<> ConversationData::reloadPull() { return reloadPullWith(m_life); }

// The part of the load that changes after a push or a merge: pull request, checks, commits behind
// and gate. The diff, reviews and threads are left as they are.
QCoro::Task<> ConversationData::reloadPullWith(Cancellation cancel)
{
    const std::optional<GitHub> gh = client(cancel);
    if (!gh)
        co_return;
    auto pending11 = attempt(gh->get<GHPull>(
        QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/pulls/") + QString::number(m_item.number)));
    const Outcome<GHPull> pulled = co_await std::move(pending11);
    if (cancel.isCancelled())
        co_return;
    const auto* pull = std::get_if<GHPull>(&pulled);
    // A failed request leaves the page as it was and reports nothing.
    if (!pull)
        co_return;
    // The steps below read this copy and not m_pull, so all of them speak of the same head and
    // base even if another load stores a newer pull request meanwhile.
    const GHPull fresh = *pull;
    setPull(fresh);
    if (fresh.head.sha) {
        auto pending12 = loadCommitChecks(*gh, m_repo.fullName, *fresh.head.sha);
        const QList<PRCheck> checks = co_await std::move(pending12);
        if (cancel.isCancelled())
            co_return;
        setChecks(checks, fresh.head.sha);
    }
    auto pending13 = loadBehindBy(*gh, fresh);
    const int behind = co_await std::move(pending13);
    if (cancel.isCancelled())
        co_return;
    setBehindBy(behind);
    auto pending14 = attempt(loadMergeGate(*gh, m_repo.fullName, m_item.number, fresh.base.ref));
    const Outcome<std::optional<MergeGate>> gate = co_await std::move(pending14);
    if (cancel.isCancelled())
        co_return;
    if (const auto* value = std::get_if<std::optional<MergeGate>>(&gate); value && *value)
        storeGate(*value);
}

QCoro::Task<> ConversationData::reloadThreads()
{
    // Copied at the start, because stop() puts a new cancellation into m_life; checking the member
    // after the awaits would miss that this call was stopped.
    const Cancellation cancel = m_life;
    const std::optional<GitHub> gh = client(cancel);
    if (!gh)
        co_return;
    const QString pullPath =
        QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/pulls/") + QString::number(m_item.number);
    // Both requests are started before either is awaited, so they overlap, and a single check of
    // `cancel` after the second covers both.
    auto lines = attempt(gh->getAllPages<GHReviewComment>(pullPath + QStringLiteral("/comments"), {}, pagesOfText));
    auto threads = attempt(fetchReviewThreads(*gh, m_repo.fullName, m_item.number));
    const Outcome<QList<GHReviewComment>> lineReply = co_await std::move(lines);
    const Outcome<QList<ReviewThread>> threadReply = co_await std::move(threads);
    if (cancel.isCancelled())
        co_return;
    // Failed line comments keep the old ones in silence; a failure of the threads reaches the page
    // through storeThreads.
    if (const auto* value = std::get_if<QList<GHReviewComment>>(&lineReply))
        setReviewComments(*value);
    storeThreads(threadReply);
}

void ConversationData::storeThreads(const std::variant<QList<ReviewThread>, std::exception_ptr>& outcome)
{
    // A success replaces the threads and clears the error. A failure sets the error and keeps the
    // threads already shown, and a cancelled request changes neither.
    if (const auto* value = std::get_if<QList<ReviewThread>>(&outcome)) {
        setThreads(*value);
        setThreadsError(std::nullopt);
    } else if (const std::exception_ptr error = std::get<std::exception_ptr>(outcome); !isCallerCancellation(error)) {
        setThreadsError(errorSentence(error));
    }
}

QCoro::Task<int> ConversationData::loadBehindBy(GitHub gh, GHPull pull)
{
    // Nothing is asked for a closed or merged pull request or one without a head commit. The base
    // goes into the path as it stands, so a name with "." or ".." pieces is turned away here.
    if (!isOpen() || pull.merged || !pull.head.sha || walksPaths(pull.base.ref))
        co_return 0;
    GitHub::Query query;
    query.insert(QStringLiteral("per_page"), QStringLiteral("1")); // the counts, not the commits
    // Base first, then head, as in ".../compare/main...abc123"; in that order behind_by counts the
    // commits of the base that the head lacks.
    const QString path = QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/compare/") + pull.base.ref
        + QStringLiteral("...") + *pull.head.sha;
    auto pending15 = attempt(gh.get<GHBehind>(path, query));
    const Outcome<GHBehind> counts = co_await std::move(pending15);
    const auto* value = std::get_if<GHBehind>(&counts);
    // A failed request also gives 0, so 0 doesn't prove that the branch is up to date.
    co_return value ? int(value->behindBy) : 0;
}

// Quick while something is expected to change soon: checks are running, the pull request is
// missing or its `mergeable` isn't set, or it waits in the merge queue. With none of these, a
// missing gate means the slow interval.
qint64 ConversationData::refreshInterval() const
{
    if (runningChecks() > 0)
        return quickInterval;
    if (!m_pull || !m_pull->mergeable)
        return quickInterval;
    if (!m_gate || !m_gate->queued)
        return slowInterval;
    return quickInterval;
}

QCoro::Task<> ConversationData::watchPull(Cancellation cancel)
{
    if (!isPull() || !isOpen() || cancel.isCancelled())
        co_return;
    for (;;) {
        // Taken before the wait, because setChecks below overwrites the state it is read from.
        const bool wasRunning = runningChecks() > 0;
        // The wait outlives a closed page: the cancellation, fired when the
        // page goes, ends this frame instead of leaving it waiting for good.
        auto pending16 = m_clock.sleep(refreshInterval(), QCoreApplication::instance());
        co_await std::move(pending16);
        if (cancel.isCancelled())
            co_return;
        // Asked for anew in each round, so the loop uses the session's current client and ends
        // when there is none.
        const std::optional<GitHub> gh = client(cancel);
        if (!gh)
            co_return;
        auto pending17 = attempt(gh->get<GHPull>(
            QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/pulls/") + QString::number(m_item.number)));
        const Outcome<GHPull> pulled = co_await std::move(pending17);
        if (cancel.isCancelled())
            co_return;
        const auto* pull = std::get_if<GHPull>(&pulled);
        // One failed round isn't the end: the loop waits again and retries, with the page
        // unchanged.
        if (!pull)
            continue;
        const GHPull fresh = *pull;
        setPull(fresh);
        if (fresh.head.sha) {
            const QString sha = *fresh.head.sha;
            auto pending18 = loadCommitChecks(*gh, m_repo.fullName, sha);
            const QList<PRCheck> checks = co_await std::move(pending18);
            if (cancel.isCancelled())
                co_return;
            // Compared before setChecks is handed the new commit. Checks that ran on commit A and
            // are done on A get announced; if a push has moved the head to B, B's checks are a new
            // run and nothing is said.
            const bool sameHead = wasRunning && m_checksSHA == sha;
            setChecks(checks, sha);
            // An empty list also has no running checks, but nothing has finished then.
            if (sameHead && !checks.isEmpty() && runningChecks() == 0)
                announceFinishedChecks();
        }
        auto pending19 = attempt(loadMergeGate(*gh, m_repo.fullName, m_item.number, fresh.base.ref));
        const Outcome<std::optional<MergeGate>> gate = co_await std::move(pending19);
        if (cancel.isCancelled())
            co_return;
        if (const auto* value = std::get_if<std::optional<MergeGate>>(&gate); value && *value)
            storeGate(*value);
    }
}

void ConversationData::announceFinishedChecks()
{
    const int failed = failingChecks();
    const QString number = QString::number(m_item.number);
    // Gives "Checks passed on #12" for no failures, "1 check failed on #12" for one and "3 checks
    // failed on #12" for three.
    m_overlays.showToast(failed == 0 ? QStringLiteral("Checks passed on #") + number
                                     : QString::number(failed) + QStringLiteral(" check")
                + (failed == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" failed on #") + number);
    Q_EMIT checksFinished(m_repo.fullName, m_item.number, m_item.title, failed > 0);
}

void ConversationData::storeGate(const std::optional<MergeGate>& gate)
{
    // Read before m_gate is overwritten, since leaving the queue shows only in the step from the
    // old gate to the new one.
    const bool wasQueued = m_gate && m_gate->queued;
    const bool queued = gate && gate->queued;
    m_gate = gate;
    Q_EMIT gateChanged();
    m_changes.note(Change::gate);
    // Speaks up only for a pull request that left the queue with a reason given and wasn't merged.
    // The loads call setPull before storing the gate, so a merge is already known here and isn't
    // announced as a removal.
    if (wasQueued && !queued && !(m_pull && m_pull->merged) && gate && gate->removedBecause) {
        m_overlays.showToast(QStringLiteral("#") + QString::number(m_item.number)
            + QStringLiteral(" left the merge queue: ") + *gate->removedBecause);
    }
}

// Goes through storeGate so that a gate set from outside gets the same signal and queue message.
// An empty value clears the gate without a message.
void ConversationData::setGate(const std::optional<MergeGate>& value) { storeGate(value); }

QCoro::Task<> ConversationData::refreshDependencyReview(Cancellation cancel)
{
    if (!m_pull || !m_pull->base.sha || !m_pull->head.sha)
        co_return;
    bool touched = false;
    for (const DiffLine& line : m_diff) {
        if (line.kind == QLatin1String("file") && isDependencyFile(line.text)) {
            touched = true;
            break;
        }
    }
    // Forgetting the key as well means that a later diff which does touch dependencies shows the
    // loading state again.
    if (!touched) {
        setDeps(DependencyReview::None{});
        setDepsKey(std::nullopt);
        co_return;
    }
    const QString base = *m_pull->base.sha;
    const QString head = *m_pull->head.sha;
    const QString key = base + QStringLiteral("...") + head;
    if (m_depsKey == key)
        co_return;
    // With an earlier review on screen, that one stays until the new result arrives; the loading
    // state is only for the first.
    if (!m_depsKey)
        setDeps(DependencyReview::Loading{});
    auto pending5 = DependencyReview::load(client(cancel), m_repo, base, head);
    const DependencyReview::State result = co_await std::move(pending5);
    if (cancel.isCancelled())
        co_return;
    // The pull request is read again after the await, as a reload may have replaced it; a review
    // of another head isn't stored.
    if (!m_pull || m_pull->head.sha != head)
        co_return;
    setDeps(result);
    // Stored only together with a result, so a review that was dropped above is asked for again by
    // the next call.
    setDepsKey(key);
    if (const auto* changes = std::get_if<DependencyReview::Changes>(&result))
        Q_EMIT depsReviewed(DependencyReview::summary(changes->rows).has_value());
}
