#pragma once

#include "core/cancellation.h"
#include "github/gh_repo.h"
#include "github/gh_workflow.h"
#include "github/gh_workflow_run.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class ModelClock;
class Session;

// The state of one runs list of a repository's Actions: the latest runs of
// one workflow, or of all workflows without one, in GitHub's order. It is
// empty and not loaded until the first load ends; a failed load keeps the runs
// it had and says why in `problem` until a load succeeds. Loads read the
// session's client when they start and do nothing without one.
//
// GUI thread only. The tasks hold the object weakly: one that resumes after
// the object is gone ends without touching it.
class RunsList final : public QObject {
    Q_OBJECT
public:
    // One page of runs; the list never pages further.
    static constexpr int pageSize = 50;
    static constexpr qint64 followIntervalMs = 5000;

    RunsList(Session& session, ModelClock& clock, GHRepo repo, std::optional<GHWorkflow> workflow,
        QObject* parent = nullptr);

    const GHRepo& repo() const { return m_repo; }
    const std::optional<GHWorkflow>& workflow() const { return m_workflow; }

    // ---- Observed (changed()) ----
    const QList<GHWorkflowRun>& runs() const { return m_runs; }
    // The first load ended, well or not.
    bool loaded() const { return m_loaded; }
    // Why the last load failed; none after a load that succeeded.
    const std::optional<QString>& problem() const { return m_problem; }

    // "12 runs" once loaded, none before.
    std::optional<QString> detail() const;
    // The run's line under its title; it names the workflow only in the list
    // of all runs.
    QString metaLine(const GHWorkflowRun& run) const;
    // What the follow loop is for: "owner/name/<workflow id>", 0 for all runs.
    QString followKey() const;

    // One load of the list. A cancelled load changes nothing.
    QCoro::Task<> loadRuns(Cancellation cancel = Cancellation());
    // Loads, then loads again every 5 seconds on the model clock while a
    // listed run is still going (a run without a status counts as going).
    // Ends when cancelled (at its next check, after the wait or the load),
    // when the list is empty (so a failed first load is not retried) or once
    // every run is completed.
    QCoro::Task<> followRuns(Cancellation cancel);

Q_SIGNALS:
    // runs, loaded or problem changed.
    void changed();

private:
    Session& m_session;
    ModelClock& m_clock;
    GHRepo m_repo;
    std::optional<GHWorkflow> m_workflow;
    QList<GHWorkflowRun> m_runs;
    bool m_loaded = false;
    std::optional<QString> m_problem;
};

// The header's count of listed runs: "50+ runs" for a full page, "3 runs",
// "1 run", "0 runs".
QString runsCountText(qsizetype count);

// The runs' page on GitHub: the workflow's (by its file name) or, without
// one, the repository's Actions.
QString runsWebLink(const GHRepo& repo, const std::optional<GHWorkflow>& workflow);

// A run's title: its display title, else its workflow's name, else "run".
QString runTitle(const GHWorkflowRun& run);

// Some run is not completed yet; a run without a status counts as going.
bool anyRunGoing(const QList<GHWorkflowRun>& runs);
