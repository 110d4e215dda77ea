#pragma once

#include "core/task_slot.h"
#include "github/gh_repo.h"
#include "workflows/actions_services.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class ActionsTabs;
class QBoxLayout;
class Cancellation;
class QScrollArea;
class QVBoxLayout;
class RepoActions;
class RepoDetail;
class TabHeader;
struct GHWorkflow;

// The Actions tab of a repository's page: the workflows page (the header, the
// problem or loading line, the box of workflow rows with their marks and
// buttons), or the runs list or run page on top of the tab's own page stack.
// Each page scrolls on its own.
//
// Holds its repository's RepoActions state from ActionsTabs while it lives;
// the starts and re-runs it made are reported after it has gone. Whenever the
// workflows page comes into view, the start task loads and follows; leaving
// it (another page, or the view hidden) cancels that task. A run id the page
// state (`RepoDetail::actionsRun`) asks for is fetched and opened, and the
// request cleared once answered. GUI thread only.
class RepoActionsView final : public QWidget {
    Q_OBJECT
public:
    // `detail` holds the run request; both outlive the view.
    RepoActionsView(ActionsTabs& tabs, const GHRepo& repo, RepoDetail& detail, QWidget* parent = nullptr);
    ~RepoActionsView() override;

    RepoActions& actions() const { return *m_actions; }
    // The page shown now: the workflows page, a runs list or a run page.
    QWidget* page() const { return m_page; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showPage();
    // The shown page's sides, as the environment's header has them.
    void insetPage(QBoxLayout* column);
    // Runs the start task while the workflows page shows, and only then.
    void followPage();
    // Asks to start `workflow` by hand in the window's confirmation card.
    void confirmRun(const GHWorkflow& workflow);
    QWidget* makeWorkflowsPage();
    QWidget* makePageAbove();
    // The workflows page's content below the header, redrawn from the state.
    void fillWorkflows();
    // What the workflows page shows now: equal keys show the same rows, so a
    // reload that changed nothing leaves them (and their hover tips) alone.
    QStringList workflowsKey() const;
    QWidget* workflowRow(const GHWorkflow& workflow, bool last);
    // Has the files read of the workflows whose rows show now, after the
    // layout settles: no file is read for a row never scrolled to.
    void readShownTriggers();
    QCoro::Task<> openRequested(qint64 id, Cancellation cancel);

    ActionsServices m_services;
    ActionsTabs& m_tabs;
    RepoDetail& m_detail;
    RepoActions* m_actions;
    QVBoxLayout* m_column;
    QWidget* m_page = nullptr;
    QPointer<QBoxLayout> m_pageColumn;
    QStringList m_pageKey;
    // The workflows page's header and content, while it shows.
    TabHeader* m_header = nullptr;
    QVBoxLayout* m_workflows = nullptr;
    QStringList m_workflowsKey;
    QHash<qint64, QPointer<QWidget>> m_rows; // the workflows page's rows by workflow id
    bool m_readAsked = false;
    TaskSlot m_startTask;
    TaskSlot m_requestTask;
};
