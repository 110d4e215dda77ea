#pragma once

#include "missioncomposer/composer_state.h"
#include "missionpage/mission_page_actions.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class AgentPublish;
class ComposerView;
class LiveDiffTask;
class MissionColumn;
class MissionFooter;
class MissionHeader;
class MissionPageState;
class MissionUpperSections;
class ModelClock;
class Opener;
class PlanReviewCard;
class QScrollArea;
class QVBoxLayout;

// The page of one mission, top to bottom: the header (status, elapsed time,
// cost; stop or discard), the scrolling column (title and facts, the plan
// card while a plan waits for review, then the runs, steps and changes), the
// footer (notes, the action row, the context line) and,
// while missions live in one place and the mission can still take messages,
// the mission's own message box. While shown it keeps the live mission's diff
// fresh. Its view state (MissionPageState) starts empty with each page and
// is never stored. GUI thread only.
class MissionView : public QWidget {
    Q_OBJECT
public:
    MissionView(ComposerServices services, Opener& opener, AgentPublish& publish, ModelClock& clock,
        MissionFace* mission, QWidget* parent = nullptr);

    MissionFace* mission() const { return m_mission; }
    MissionPageState& pageState() const { return *m_state; }
    MissionPageActions& actions() const { return *m_actions; }
    MissionHeader* header() const { return m_header; }
    MissionUpperSections* upperSections() const { return m_upper; }
    // The plan card while the mission's plan waits for review, else none.
    PlanReviewCard* planReview() const { return m_planCard; }
    // The scrolling column: the sections above, then the runs, steps and changes.
    MissionColumn* column() const { return m_columnView; }
    QScrollArea* scroll() const { return m_scroll; }
    MissionFooter* footer() const { return m_footer; }
    // The mission's own message box while the page carries one, else none.
    ComposerView* composer() const { return m_composer; }
    LiveDiffTask& diffTask() const { return *m_diffTask; }

    bool showsComposer() const { return m_actions->showsComposer(); }
    // The label of a log entry or run written at `at`.
    QString timeLabel(const QDateTime& at) const;
    QString diffStat() const;
    // Folds an agent message that is open and opens one that is folded.
    void toggleFolded(const QString& id);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void updatePlanCard();
    void updateComposer();

    ComposerServices m_services;
    QPointer<MissionFace> m_mission;
    MissionPageState* m_state;
    MissionPageActions* m_actions;
    LiveDiffTask* m_diffTask;
    MissionHeader* m_header;
    QScrollArea* m_scroll;
    MissionUpperSections* m_upper;
    QWidget* m_planSlot;
    MissionColumn* m_columnView = nullptr;
    PlanReviewCard* m_planCard = nullptr;
    MissionFooter* m_footer;
    ComposerView* m_composer = nullptr;
    QVBoxLayout* m_page;
};
