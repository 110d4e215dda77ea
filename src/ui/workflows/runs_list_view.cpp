#include "ui/workflows/runs_list_view.h"

RunsListView::RunsListView(ActionsServices, GHRepo, std::optional<GHWorkflow>, QList<CrumbStep>,
    std::function<void(const GHWorkflowRun&)>, QWidget* parent)
    : QWidget(parent)
{
}
