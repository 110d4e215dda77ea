#pragma once

#include <QWidget>

class KitLabel;
class MarkdownView;
class MissionPageActions;
class QPlainTextEdit;
class QVBoxLayout;
class StyledButton;

// The card under which a mission's plan waits for review: "Plan", the plan
// (or, while it is edited, an editor bound to the page's plan edit), and
// "Run the plan →" (or "Run it as edited →"), "edit" (or "cancel") and "ask
// again". GUI thread only.
class PlanReviewCard : public QWidget {
    Q_OBJECT
public:
    PlanReviewCard(MissionPageActions& actions, const QString& plan, QWidget* parent = nullptr);

    void setPlan(const QString& plan);

    StyledButton* runButton() const { return m_run; }
    StyledButton* editButton() const { return m_edit; }
    StyledButton* askAgainButton() const { return m_askAgain; }
    // The editor while the plan is edited, else none.
    QPlainTextEdit* editor() const { return m_editor; }
    MarkdownView* planView() const { return m_planView; }
    QString stateText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showState();

    MissionPageActions& m_actions;
    QString m_plan;
    KitLabel* m_state;
    QVBoxLayout* m_body;
    QWidget* m_planBox = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    MarkdownView* m_planView = nullptr;
    StyledButton* m_run;
    StyledButton* m_edit;
    StyledButton* m_askAgain;
    bool m_editing = false;
};
