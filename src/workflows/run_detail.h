#pragma once

#include "core/cancellation.h"
#include "core/change_coalescer.h"
#include "github/gh_artifact.h"
#include "github/gh_repo.h"
#include "github/gh_run_job.h"
#include "github/gh_workflow_run.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class GitHub;
class ModelClock;
class Overlays;
class Session;

// The repository's permissions grant push.
bool hasPushRights(const GHRepo& repo);

// What a person may do to a whole run, in the order the page offers it.
enum class RunAction { cancel, rerunFailed, rerunAll, openOnGitHub };

// With push rights: cancel while the run isn't completed (also without a
// status), else re-run the failed jobs (only after a failure) and re-run all;
// opening it on GitHub always.
QList<RunAction> runActions(const GHWorkflowRun& run, bool pushRights);

// A job may be re-run once it and its run are completed, with push rights.
bool canRerunJob(const GHRunJob& job, const GHWorkflowRun& run, bool pushRights);

// The sentence for a run that has no jobs: GitHub stopped a concluded run
// before any started; otherwise none started yet, and with GitHub's note on
// Actions in trouble ("GitHub Actions is running slow right now") that they
// may start late.
QString noJobsNote(const GHWorkflowRun& run, const std::optional<QString>& actionsNote = std::nullopt);

// The header of one of the run's lists, which hold GitHub's first page: the
// word, and "jobs · 100 of 250" when GitHub counts more than were read.
QString runListHeading(const QString& word, qsizetype read, std::optional<qint64> total);

// The run and its jobs are all completed, so nothing more will change.
bool runSettled(const GHWorkflowRun& run, const QList<GHRunJob>& jobs);

// The state of one workflow run's page: the run, its jobs and artifacts as
// GitHub last gave them, which jobs are unfolded, which artifacts download,
// and why the jobs couldn't be read. It loads, follows the run until it
// settles, acts on it (cancel, re-run) and saves artifacts into Downloads.
//
// A load applies each of its three replies as it arrives, in the order run,
// jobs, artifacts; a failed reply leaves its part as it was. Actions and
// downloads run to their end when the page closes: the write, its toast and
// a download's file are never dropped, while the follow-up reloads hold the
// state weakly and stop once it is gone. GUI thread only.
class RunDetail final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 followIntervalMs = 5'000;
    static constexpr qint64 actionSettleMs = 2'000;

    enum class Change : ChangeCoalescer::Flags {
        run = 1u << 0,
        jobs = 1u << 1, // with their count
        artifacts = 1u << 2, // with their count
        loaded = 1u << 3,
        open = 1u << 4,
        downloading = 1u << 5,
        jobsProblem = 1u << 6,
    };
    Q_DECLARE_FLAGS(Changes, Change)

    RunDetail(Session& session, Overlays& overlays, ModelClock& clock, GHRepo repo, GHWorkflowRun run,
        QObject* parent = nullptr);

    // One coalesced change per turn of the event loop, naming what changed.
    ChangeCoalescer& changes() { return m_changes; }

    const GHRepo& repo() const { return m_repo; }
    bool pushRights() const { return hasPushRights(m_repo); }

    // ---- Observed ----
    const GHWorkflowRun& run() const { return m_run; }
    const QList<GHRunJob>& jobs() const { return m_jobs; }
    const QList<GHArtifact>& artifacts() const { return m_artifacts; }
    // GitHub's counts of all the run's jobs and artifacts, of which the lists
    // hold the first 100; none when a reply gave no count. They change with
    // their lists.
    std::optional<qint64> jobsTotal() const { return m_jobsTotal; }
    std::optional<qint64> artifactsTotal() const { return m_artifactsTotal; }
    // The first load has ended.
    bool loaded() const { return m_loaded; }
    // Ids of the unfolded jobs; ids of jobs that went away stay without effect.
    const QSet<qint64>& open() const { return m_open; }
    // Ids of the artifacts whose download runs.
    const QSet<qint64>& downloading() const { return m_downloading; }
    // Why the last request for the jobs failed; none once one succeeds.
    const std::optional<QString>& jobsProblem() const { return m_jobsProblem; }

    // Reads the run, its jobs and its artifacts at once. Failed jobs unfold
    // on the first load only. Nothing happens without a GitHub client.
    QCoro::Task<> load();
    // The page's loop: a load, then one every 5 seconds until the run has
    // settled or `cancel` fires.
    QCoro::Task<> followRun(Cancellation cancel);

    // Sends POST repos/{repo}/actions/{path}; toasts `label`, or "GitHub said
    // no: " and why; after success waits 2 seconds, loads and follows the run
    // until it settles. Returns at once.
    void runAction(const QString& path, const QString& label);
    void cancelRun();
    void rerunFailedJobs();
    void rerunAll();
    void rerunJob(const GHRunJob& job);

    // Saves the artifact's zip as one new file in Downloads, reveals it in
    // the file manager and toasts where it went, or toasts why not. Returns
    // at once; a download of an artifact already under way is not doubled.
    void downloadArtifact(const GHArtifact& artifact);

    void toggleJob(qint64 jobId);

Q_SIGNALS:
    void jobsChanged();
    void artifactsChanged();

private:
    QCoro::Task<> loadWith(GitHub gh);
    QCoro::Task<> followFrom(Cancellation cancel);
    QCoro::Task<> act(GitHub gh, QString path, QString label);
    QCoro::Task<> download(GitHub gh, GHArtifact artifact);
    void setDownloading(qint64 id, bool on);

    Session& m_session;
    Overlays& m_overlays;
    ModelClock& m_clock;
    GHRepo m_repo;
    GHWorkflowRun m_run;
    QList<GHRunJob> m_jobs;
    QList<GHArtifact> m_artifacts;
    std::optional<qint64> m_jobsTotal;
    std::optional<qint64> m_artifactsTotal;
    bool m_loaded = false;
    QSet<qint64> m_open;
    QSet<qint64> m_downloading;
    std::optional<QString> m_jobsProblem;
    ChangeCoalescer m_changes;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RunDetail::Changes)
