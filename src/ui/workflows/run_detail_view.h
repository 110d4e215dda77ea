#pragma once

#include "core/task_slot.h"
#include "github/gh_repo.h"
#include "github/gh_workflow_run.h"
#include "ui/kit/screen_headers.h"
#include "workflows/actions_services.h"

#include <QHash>
#include <QList>
#include <QWidget>

class KitLabel;
class QBoxLayout;
class QVBoxLayout;
class RowBox;
class RunDetail;
class RunJobSection;
class TextBlock;
enum class RunAction;

// The page of one workflow run: the trail with the run's actions, its title
// and meta line, its jobs (each unfolds to its steps and log) and its
// artifacts. It owns the run's state and follows the run while it is shown.
// A job keeps its unfolded area, log included, across reloads. GUI thread.
class RunDetailView final : public QWidget {
    Q_OBJECT
public:
    RunDetailView(
        ActionsServices services, GHRepo repo, GHWorkflowRun run, QList<CrumbStep> path, QWidget* parent = nullptr);
    ~RunDetailView() override;

    RunDetail& detail() const { return *m_detail; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshActions();
    void refreshHeader();
    void refreshBody();
    void refreshJobs();
    void refreshArtifacts();

    ActionsServices m_services;
    RunDetail* m_detail;
    TaskSlot m_follow;
    QBoxLayout* m_actionsRow;
    QWidget* m_actions = nullptr;
    QList<RunAction> m_offered;
    KitLabel* m_mark;
    TextBlock* m_title;
    KitLabel* m_meta;
    QWidget* m_loading;
    KitLabel* m_note;
    KitLabel* m_problem;
    QWidget* m_lists;
    KitLabel* m_jobsHeading;
    RowBox* m_jobsBox;
    QHash<qint64, RunJobSection*> m_sections;
    KitLabel* m_artifactsHeading;
    RowBox* m_artifactsBox;
    QVBoxLayout* m_artifactRows;
};
