#pragma once

#include "core/change_coalescer.h"
#include "github/gh_repo.h"
#include "github/gh_workflow.h"
#include "github/gh_workflow_run.h"
#include "workflows/actions_services.h"
#include "workflows/run_conclusion_style.h"
#include "workflows/workflow_dispatch.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Cancellation;
class WorkflowForm;

// The Actions tab of one repository: its active workflows with their latest
// runs, what each workflow's file says about manual starts, the start marks
// of the starts and re-runs it made, and its own stack of pages (a runs list,
// a run) above the workflows page.
//
// ActionsTabs keeps it while its view shows and while a start mark stands or
// a loop follows; the view's start task runs `start`, which loads and then
// follows while something is going. Manual starts and re-runs follow on tasks
// of their own, and a cancelled loop that took one over goes on until it is
// reported. A follow loop reports only runs that began after a start it made:
// a start without a new run within `markSeconds` is reported as such, never
// by an older run.
//
// Setters are silent for an equal value and note their flag on `changes()`.
// Tasks hold the object weakly. GUI thread only.
class RepoActions final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 followMs = 5000;
    static constexpr qint64 markSeconds = 90;
    // A run updated up to this long before a start still counts as its run.
    static constexpr qint64 markSlackSeconds = 2;

    // One page above the workflows page.
    struct Page {
        enum class Kind { runs, run };
        Kind kind = Kind::runs;
        std::optional<GHWorkflow> workflow; // runs: its workflow, none for all runs
        std::optional<GHWorkflowRun> run; // run: the run shown

        static Page runsOf(std::optional<GHWorkflow> workflow) { return {Kind::runs, std::move(workflow), {}}; }
        static Page runPage(GHWorkflowRun run) { return {Kind::run, {}, std::move(run)}; }
        friend bool operator==(const Page&, const Page&) = default;
    };

    // One step of a run page's trail: its title and the stack it goes back to.
    struct Crumb {
        QString title;
        QList<Page> pages;
        friend bool operator==(const Crumb&, const Crumb&) = default;
    };

    enum class Change : ChangeCoalescer::Flags {
        workflows = 1u << 0,
        runs = 1u << 1,
        dispatch = 1u << 2,
        loaded = 1u << 3,
        problem = 1u << 4,
        starting = 1u << 5,
        following = 1u << 6,
        pages = 1u << 7,
    };
    Q_DECLARE_FLAGS(Changes, Change)

    RepoActions(ActionsServices services, GHRepo repo, QObject* parent = nullptr);

    const GHRepo& repo() const { return m_repo; }
    const ActionsServices& services() const { return m_services; }
    ChangeCoalescer& changes() { return m_changes; }

    // ---- State ----
    // Every workflow of the last successful load (all pages, up to 1,000), in
    // reply order.
    const QList<GHWorkflow>& workflows() const { return m_workflows; }
    void setWorkflows(const QList<GHWorkflow>& value);
    // The recent runs of all workflows; a workflow's first is its latest.
    const QList<GHWorkflowRun>& runs() const { return m_runs; }
    void setRuns(const QList<GHWorkflowRun>& value);
    // By workflow id, once its file was read (or could not be) or its sha
    // was known.
    const QHash<qint64, Dispatch>& dispatch() const { return m_dispatch; }
    void setDispatch(qint64 workflowId, const Dispatch& value);
    bool loaded() const { return m_loaded; }
    void setLoaded(bool value);
    // Why the workflows could not be loaded.
    const std::optional<QString>& problem() const { return m_problem; }
    void setProblem(const std::optional<QString>& value);
    // Start marks: when a start or re-run was sent whose run isn't listed yet.
    const QHash<qint64, QDateTime>& starting() const { return m_starting; }
    void setStarting(qint64 workflowId, const std::optional<QDateTime>& value);
    bool following() const { return m_following; }
    void setFollowing(bool value);
    // Empty: the workflows page.
    const QList<Page>& pages() const { return m_pages; }
    void setPages(const QList<Page>& value);

    // ---- Derived ----
    bool canPush() const;
    // The workflows whose state is "active", in order.
    QList<GHWorkflow> activeWorkflows() const;
    std::optional<GHWorkflowRun> latestRun(qint64 workflowId) const;
    bool isBusy(qint64 workflowId) const;
    // The row's mark for the latest run: "✓", "✕" or "–".
    RunConclusionStyle workflowMark(qint64 workflowId) const;
    // The row's second line: "starting…", "never run", "queued · #4 · main"…
    QString workflowSummary(qint64 workflowId) const;
    // The header's detail once loaded: "no workflows", "1 workflow", "3 workflows".
    std::optional<QString> headerDetail() const;
    // "re-run failed" shows: not busy, the latest run failed, push rights.
    bool offersRerun(qint64 workflowId) const;
    // "run" shows: push rights and a manual trigger in the file.
    bool offersRun(qint64 workflowId) const;
    // The trail of the page on top when it is a run.
    QList<Crumb> runCrumbs() const;

    // ---- Pages ----
    void showWorkflows() { setPages({}); }
    // Pushes the runs list of `workflow`, or of all workflows.
    void openRuns(const std::optional<GHWorkflow>& workflow);
    // Pushes the page of `run`.
    void openRun(const GHWorkflowRun& run);
    // The workflow's runs list with its latest run on top.
    void openLatestRun(const GHWorkflow& workflow, const GHWorkflowRun& run);

    // ---- Loads and actions ----
    // The workflows page's task: back to it, load, then follow.
    QCoro::Task<> start(Cancellation cancel);
    // Workflows, runs and the listing of .github/workflows at once; no file
    // is read, but an active workflow whose file's sha is in the services'
    // triggers takes what was read for it. A failed workflow load sets
    // `problem`; failed runs empty them; a failed listing keeps the shas.
    QCoro::Task<> load(Cancellation cancel);
    // Reads the files of the given active workflows that have no dispatch yet, one
    // at a time (their rows came into view), and keeps what they say in the
    // services' triggers by blob sha. A file that can't be read gives none.
    QCoro::Task<> readTriggers(QList<qint64> workflowIds);
    // Reloads the runs every 5 seconds while a mark stands or a run is going;
    // reports how each run started here ended. Returns at once when a loop
    // already runs. `cancel` ends it unless a start it watches is unreported.
    QCoro::Task<> follow(Cancellation cancel);
    // The runs again; a failure keeps the ones shown.
    QCoro::Task<> reloadRuns();
    // Fetches run `id` and opens its page over all runs. False only when
    // there is no client, so the request stays pending.
    QCoro::Task<bool> openRequestedRun(qint64 id);
    // Starts `workflow` on the default branch with the form's inputs (none:
    // without inputs), toasts the outcome and follows its run.
    QCoro::Task<> dispatch(GHWorkflow workflow, std::shared_ptr<WorkflowForm> form);
    // Marks `workflow` busy at once, then asks GitHub to re-run the failed
    // jobs of `run` on a task of its own, follows and refreshes attention.
    void rerunFailed(const GHWorkflow& workflow, const GHWorkflowRun& run);

    // The toast of a finished run: "CI passed", "CI failed", "CI ended: cancelled".
    static QString endedText(const QString& name, const std::optional<QString>& conclusion);

private:
    QCoro::Task<> readWorkflowFile(GHWorkflow workflow);
    // After a load: the triggers known by sha; a dispatch read from a file
    // whose sha has changed since is dropped.
    void takeKnownTriggers();
    QCoro::Task<> rerun(GHWorkflow workflow, GHWorkflowRun run);
    // The name of the workflow with `id`, or "The workflow".
    QString workflowName(qint64 id) const;
    // The latest run of `workflowId` was updated after `since` less the slack.
    bool hasRunSince(qint64 workflowId, const QDateTime& since) const;
    // Drops the marks a fresh run answered or that ran out; reports the
    // watched workflows whose fresh run completed.
    void settleMarks(QHash<qint64, QDateTime>& watched);

    ActionsServices m_services;
    GHRepo m_repo;
    ChangeCoalescer m_changes;

    QList<GHWorkflow> m_workflows;
    QList<GHWorkflowRun> m_runs;
    QHash<qint64, Dispatch> m_dispatch;
    QHash<QString, QString> m_fileShas; // blob sha by path, from the last listing
    QHash<qint64, QString> m_readShas; // the sha each dispatch was read from
    QSet<qint64> m_reading;
    bool m_loaded = false;
    std::optional<QString> m_problem;
    QHash<qint64, QDateTime> m_starting;
    bool m_following = false;
    QList<Page> m_pages;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RepoActions::Changes)
