#pragma once

#include "github/gh_repo.h"
#include "github/gh_workflow_run.h"
#include "ui/kit/screen_headers.h"
#include "workflows/actions_services.h"

#include <QList>
#include <QWidget>

// Stub: the page of one workflow run. `path` leads to it.
class RunDetailView final : public QWidget {
    Q_OBJECT
public:
    RunDetailView(ActionsServices services, GHRepo repo, GHWorkflowRun run, QList<CrumbStep> path,
        QWidget* parent = nullptr);
};
