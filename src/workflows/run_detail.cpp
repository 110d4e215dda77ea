/*
 * Loads one workflow run with its jobs and artifacts, reloads them until the run settles, and
 * sends the page's actions and downloads. load() and followRun() both go through loadWith(), which
 * compares each reply with the stored state and notes in m_changes just what differs. followFrom()
 * repeats that while runSettled() is false, and act() joins the same loop after a successful post.
 * RunDetail's coroutines that use members after a wait hold a QPointer to the object and test it
 * first, since the page may close meanwhile.
 */
#include "workflows/run_detail.h"

#include "core/spawn.h"
#include "github/github.h"
#include "github/failure_log.h"
#include "github/github_error.h"
#include "github/paged_list.h"
#include "github/network_error.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/session.h"
#include "platform/file_manager.h"
#include "workflows/artifact_file.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace {

const QString completedStatus = QStringLiteral("completed");

// One reply of a load: the value, or why it didn't come.
template <class T>
struct Reply {
    // fetch() fills one of the two, so a missing value means that `error` can be rethrown.
    std::optional<T> value;
    std::exception_ptr error;
};

// Turns a throw into a Reply, so one failed request doesn't unwind loadWith() before the other
// replies are applied. The parameters are taken by value because the coroutine must own them:
// callers pass temporaries that are gone by the time the reply comes.
template <class T>
QCoro::Task<Reply<T>> fetch(GitHub gh, QString path, GitHub::Query query)
{
    Reply<T> reply;
    try {
        reply.value = co_await gh.get<T>(path, query);
    } catch (...) {
        reply.error = std::current_exception();
    }
    co_return reply;
}

// The toast already names GitHub, so its refusal is given without the client's "GitHub: " in front.
QString refusalWords(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const GitHubError& failure) {
        if (const GitHubError::Http* http = failure.as<GitHubError::Http>(); http && http->status != 0)
            return http->withStatus();
        return failure.description();
    } catch (...) {
        return errorSentence(error);
    }
}

}

// A repository without permissions, or with no push entry in them, counts as one without push
// rights.
bool hasPushRights(const GHRepo& repo) { return repo.permissions && repo.permissions->push.value_or(false); }

QList<RunAction> runActions(const GHWorkflowRun& run, bool pushRights)
{
    QList<RunAction> actions;
    if (pushRights) {
        if (run.status != completedStatus) {
            actions.append(RunAction::cancel);
        } else {
            // Only the word "failure" counts: a run that ended as "timed_out" gets rerunAll
            // without rerunFailed.
            if (run.conclusion == QStringLiteral("failure"))
                actions.append(RunAction::rerunFailed);
            actions.append(RunAction::rerunAll);
        }
    }
    actions.append(RunAction::openOnGitHub);
    return actions;
}

bool canRerunJob(const GHRunJob& job, const GHWorkflowRun& run, bool pushRights)
{
    return pushRights && job.status == completedStatus && run.status == completedStatus;
}

QString noJobsNote(const GHWorkflowRun& run, const std::optional<QString>& actionsNote)
{
    if (run.conclusion)
        return QStringLiteral("No jobs ran: GitHub stopped this run before any started. Open it on GitHub to see why.");
    if (actionsNote)
        return QStringLiteral("No jobs have started yet. ") + *actionsNote
            + QStringLiteral(", so they may start late.");
    return QStringLiteral("No jobs have started yet.");
}

QString runListHeading(const QString& word, qsizetype read, std::optional<qint64> total)
{
    // With 100 read and a total of 100 the word stands alone; a total of 101 brings the counts in.
    if (!total || *total <= read)
        return word;
    // The arg() with several strings fills all places in one pass, so a percent mark inside `word`
    // isn't taken for a place marker.
    return QStringLiteral("%1 · %2 of %3").arg(word, QString::number(read), QString::number(*total));
}

bool runSettled(const GHWorkflowRun& run, const QList<GHRunJob>& jobs)
{
    // An empty status differs from "completed" too, so a run without one counts as unsettled and
    // keeps the follow-up going.
    if (run.status != completedStatus)
        return false;
    // Run and jobs come from separate requests, so a job can still read as unfinished when the run
    // already reads as completed; another load then follows. all_of is true for an empty list: a
    // completed run without jobs is settled.
    return std::all_of(jobs.begin(), jobs.end(), [](const GHRunJob& job) { return job.status == completedStatus; });
}

RunDetail::RunDetail(
    Session& session, Overlays& overlays, ModelClock& clock, GHRepo repo, GHWorkflowRun run, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_overlays(overlays)
    , m_clock(clock)
    , m_repo(std::move(repo))
    , m_run(std::move(run))
{
}

QCoro::Task<> RunDetail::load()
{
    // loadWith() takes the client by value, so the load doesn't depend on the session's optional
    // staying filled while it waits.
    if (const std::optional<GitHub>& gh = m_session.gh())
        co_await loadWith(*gh);
}

QCoro::Task<> RunDetail::loadWith(GitHub gh)
{
    QPointer<RunDetail> self(this);
    const QString runPath = QStringLiteral("repos/%1/actions/runs/%2").arg(m_repo.fullName, QString::number(m_run.id));
    const GitHub::Query firstPage{{QStringLiteral("per_page"), QStringLiteral("100")}};
    // All three are out at once; each is applied when its turn comes.
    QCoro::Task<Reply<GHWorkflowRun>> runTask = fetch<GHWorkflowRun>(gh, runPath, {});
    QCoro::Task<Reply<GHRunJobs>> jobsTask = fetch<GHRunJobs>(gh, runPath + QStringLiteral("/jobs"), firstPage);
    QCoro::Task<Reply<GHArtifacts>> artifactsTask =
        fetch<GHArtifacts>(gh, runPath + QStringLiteral("/artifacts"), firstPage);

    // A QCoro task starts when it is called, not when it is awaited, so the three waits overlap.
    // fetch() holds no pointer to this object, so the other two tasks may outlast an early return
    // here.
    const Reply<GHWorkflowRun> run = co_await std::move(runTask);
    if (!self)
        co_return;
    if (!run.value)
        logFailure(QStringLiteral("Reading run %1 of %2").arg(QString::number(m_run.id), m_repo.fullName), run.error);
    // Comparing first keeps a reload that brings no news from noting a change.
    if (run.value && *run.value != m_run) {
        m_run = *run.value;
        m_changes.note(Change::run);
    }

    const Reply<GHRunJobs> jobs = co_await std::move(jobsTask);
    if (!self)
        co_return;
    if (jobs.value) {
        // After the first load the person's own folding stands; without this test each reload
        // would open the failed jobs again.
        if (!m_loaded) {
            // Inserting an id that is already there doesn't grow the set, so a change of size
            // means that at least one job was newly unfolded.
            const qsizetype before = m_open.size();
            for (const GHRunJob& job : jobs.value->jobs)
                if (job.conclusion == QStringLiteral("failure"))
                    m_open.insert(job.id);
            if (m_open.size() != before)
                m_changes.note(Change::open);
        }
        const std::optional<qint64> total = wholeCount(jobs.value->totalCount);
        if (jobs.value->jobs != m_jobs || total != m_jobsTotal) {
            // List and count are both set before the signal, so a directly connected slot that
            // reads jobsTotal() gets the count that belongs to the new list.
            m_jobs = jobs.value->jobs;
            m_jobsTotal = total;
            Q_EMIT jobsChanged();
            m_changes.note(Change::jobs);
        }
        if (m_jobsProblem) {
            m_jobsProblem.reset();
            m_changes.note(Change::jobsProblem);
        }
    } else if (!isCallerCancellation(jobs.error)) {
        // A cancelled request doesn't get here: it says nothing about the jobs, so an earlier
        // problem stays as it was.
        const QString problem = QStringLiteral("Couldn't load the jobs: ") + errorSentence(jobs.error);
        if (m_jobsProblem != problem) {
            m_jobsProblem = problem;
            m_changes.note(Change::jobsProblem);
        }
    }

    const Reply<GHArtifacts> artifacts = co_await std::move(artifactsTask);
    if (!self)
        co_return;
    // A failure goes only to the log; the list and its count keep what the last good reply gave.
    if (!artifacts.value && !isCallerCancellation(artifacts.error))
        qWarning().noquote() << QStringLiteral("The artifacts of run %1 in %2 didn't load: %3")
                                    .arg(QString::number(m_run.id), m_repo.fullName, errorSentence(artifacts.error));
    if (artifacts.value) {
        const std::optional<qint64> total = wholeCount(artifacts.value->totalCount);
        if (artifacts.value->artifacts != m_artifacts || total != m_artifactsTotal) {
            m_artifacts = artifacts.value->artifacts;
            m_artifactsTotal = total;
            Q_EMIT artifactsChanged();
            m_changes.note(Change::artifacts);
        }
    }
    // Set even when replies failed or were cancelled. It has to come after the jobs are applied,
    // because the unfolding above relies on it still being false during the first load.
    if (!m_loaded) {
        m_loaded = true;
        m_changes.note(Change::loaded);
    }
}

QCoro::Task<> RunDetail::followRun(Cancellation cancel)
{
    QPointer<RunDetail> self(this);
    if (const std::optional<GitHub>& gh = m_session.gh()) {
        const GitHub stoppable = gh->cancelledBy(cancel);
        co_await loadWith(stoppable);
    }
    if (!self)
        co_return;
    co_await followFrom(cancel);
}

QCoro::Task<> RunDetail::followFrom(Cancellation cancel)
{
    QPointer<RunDetail> self(this);
    // Tested before the wait, so a settled run costs neither a sleep nor a request. The test goes
    // by the stored state: after a failed load the previous run and jobs decide.
    while (!cancel.isCancelled() && !runSettled(m_run, m_jobs)) {
        co_await m_clock.sleep(followIntervalMs, this);
        // sleep() isn't given `cancel`, so a cancellation that fires during the wait is noticed
        // here, before another load goes out.
        if (!self || cancel.isCancelled())
            co_return;
        // Read from the session in each round, so a client that appears or changes is used from
        // the next round on; without one the loop just waits again.
        if (const std::optional<GitHub>& gh = m_session.gh()) {
            const GitHub stoppable = gh->cancelledBy(cancel);
            co_await loadWith(stoppable);
        }
        if (!self)
            co_return;
    }
}

void RunDetail::runAction(const QString& path, const QString& label)
{
    // Without a client the call ends silently: nothing is sent and no toast appears.
    if (const std::optional<GitHub>& gh = m_session.gh())
        spawn(act(*gh, path, label), this, QStringLiteral("an action on a workflow run"));
}

void RunDetail::cancelRun()
{
    // The path takes the run's id, the toast its run number; the two are different values.
    runAction(
        QStringLiteral("runs/%1/cancel").arg(m_run.id), QStringLiteral("Cancelling run #%1").arg(m_run.runNumber));
}

void RunDetail::rerunFailedJobs()
{
    runAction(QStringLiteral("runs/%1/rerun-failed-jobs").arg(m_run.id),
        QStringLiteral("Re-running the failed jobs of #%1").arg(m_run.runNumber));
}

void RunDetail::rerunAll()
{
    runAction(QStringLiteral("runs/%1/rerun").arg(m_run.id), QStringLiteral("Re-running #%1").arg(m_run.runNumber));
}

void RunDetail::rerunJob(const GHRunJob& job)
{
    runAction(QStringLiteral("jobs/%1/rerun").arg(job.id), QStringLiteral("Re-running ") + job.name);
}

QCoro::Task<> RunDetail::act(GitHub gh, QString path, QString label)
{
    QPointer<RunDetail> self(this);
    // The overlays outlive every page; the write's outcome is told even when
    // this page has closed meanwhile.
    Overlays& overlays = m_overlays;
    const QString target = QStringLiteral("repos/%1/actions/%2").arg(m_repo.fullName, path);
    try {
        QCoro::Task<> post = gh.request("POST", target);
        co_await std::move(post);
    } catch (...) {
        overlays.showToast(QStringLiteral("GitHub said no: ") + refusalWords(std::current_exception()));
        co_return;
    }
    overlays.showToast(label);
    if (!self)
        co_return;
    // A load right after the post could still read the old "completed" status; followFrom() would
    // then take the run for settled and stop at once.
    co_await m_clock.sleep(actionSettleMs, this);
    if (!self)
        co_return;
    co_await load();
    if (!self)
        co_return;
    // A never-fired switch: the follow-up ends only when the run settles
    // or the page's state goes away.
    const Cancellation never;
    co_await followFrom(never);
}

void RunDetail::downloadArtifact(const GHArtifact& artifact)
{
    const std::optional<GitHub>& gh = m_session.gh();
    if (!gh || m_downloading.contains(artifact.id))
        return;
    // Marked before the task starts, so a second call for the same artifact is turned away by the
    // test above; download() takes the mark off at its end.
    setDownloading(artifact.id, true);
    spawn(download(*gh, artifact), this, QStringLiteral("downloading an artifact"));
}

QCoro::Task<> RunDetail::download(GitHub gh, GHArtifact artifact)
{
    QPointer<RunDetail> self(this);
    Overlays& overlays = m_overlays;
    const QString fullName = m_repo.fullName;
    // Declared outside the try so the clean-up below can reach it after a failure. It stays empty
    // when the download itself throws, and then nothing is removed.
    QString zip;
    // The block uses only locals and parameters, since this object may go away during either wait.
    try {
        zip = co_await gh.downloadArtifact(fullName, artifact.id);
        const QString saved = co_await saveArtifactToDownloads(zip, artifact.name);
        const QFileInfo file(saved);
        FileManager::showItem(saved, file.absolutePath());
        overlays.showToast(QStringLiteral("Saved %1 in Downloads").arg(file.fileName()));
    } catch (...) {
        overlays.showToast(
            QStringLiteral("Couldn't download %1: %2").arg(artifact.name, errorSentence(std::current_exception())));
    }
    // Left behind when the zip was copied rather than moved, or not saved.
    if (!zip.isEmpty())
        QFile::remove(zip);
    // Reached after success and failure alike, so the artifact can be downloaded again.
    if (self)
        setDownloading(artifact.id, false);
}

void RunDetail::setDownloading(qint64 id, bool on)
{
    // False when the set already is as wanted, such as `on` for an id it holds; no change is noted
    // then.
    const bool changed = on ? !m_downloading.contains(id) : m_downloading.contains(id);
    if (!changed)
        return;
    if (on)
        m_downloading.insert(id);
    else
        m_downloading.remove(id);
    m_changes.note(Change::downloading);
}

void RunDetail::toggleJob(qint64 jobId)
{
    // remove() tells whether the id was there, so the test itself folds an open job, and only a
    // folded one is inserted.
    if (!m_open.remove(jobId))
        m_open.insert(jobId);
    m_changes.note(Change::open);
}
