#pragma once

#include "core/task_slot.h"
#include "github/gh_repo.h"
#include "github/gh_workflow.h"
#include "github/gh_workflow_run.h"
#include "ui/kit/screen_headers.h"
#include "workflows/actions_services.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BoxedList;
class KitLabel;
class QVBoxLayout;
class RunsList;

// The runs list of one workflow, or of all workflows without one: the crumb
// header with the count and the way to GitHub, why the last load failed, then
// the loading line, the empty state or a box of one row per run. `path` leads
// to it; `open` is called with the run the person chose. While the page is
// shown it follows its runs (RunsList::followRuns); hiding or closing it ends
// the loop, showing it again starts a fresh one. The repository and workflow
// are fixed for the page's life, so another list is another page.
// GUI thread only.
class RunsListView final : public QWidget {
    Q_OBJECT
public:
    RunsListView(ActionsServices services, GHRepo repo, std::optional<GHWorkflow> workflow, QList<CrumbStep> path,
        std::function<void(const GHWorkflowRun&)> open, QWidget* parent = nullptr);
    ~RunsListView() override;

    const RunsList& list() const { return *m_list; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void refreshHeader();
    void refreshBody();
    QWidget* loadingLine();

    class Rows;

    ActionsServices m_services;
    QList<CrumbStep> m_path;
    std::function<void(const GHWorkflowRun&)> m_open;
    RunsList* m_list;
    TaskSlot m_follow;
    QVBoxLayout* m_column;
    QWidget* m_header = nullptr;
    std::optional<QString> m_headerDetail;
    QWidget* m_problemLine;
    KitLabel* m_problem;
    std::unique_ptr<Rows> m_rows;
    BoxedList* m_box; // shown while there are runs
    QWidget* m_note = nullptr; // the loading line or the empty state
    bool m_bodyShown = false;
    // What the body shows: nothing loaded yet, or these runs.
    std::optional<QList<GHWorkflowRun>> m_shownRuns;
};
