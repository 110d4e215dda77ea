#include "ui/workflows/run_detail_view.h"

RunDetailView::RunDetailView(ActionsServices, GHRepo, GHWorkflowRun, QList<CrumbStep>, QWidget* parent)
    : QWidget(parent)
{
}
