#pragma once

#include "github/gh_repo.h"
#include "github/gh_workflow.h"
#include "github/gh_workflow_run.h"
#include "ui/kit/screen_headers.h"
#include "workflows/actions_services.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

// Stub: the runs list of one workflow, or of all workflows without one.
// `path` leads to it; `open` is called with the run the person chose.
class RunsListView final : public QWidget {
    Q_OBJECT
public:
    RunsListView(ActionsServices services, GHRepo repo, std::optional<GHWorkflow> workflow, QList<CrumbStep> path,
        std::function<void(const GHWorkflowRun&)> open, QWidget* parent = nullptr);
};
