#pragma once

#include "pulls/replies/next_steps.h"

#include <QList>
#include <QWidget>

class FeatureGate;
class Overlays;
class QVBoxLayout;
class StyledButton;

// The list of what blocks an open pull request's merge, above its reply
// box: one row per blocker (at most four, then "and N more"), each with its
// sentence and, where the application can help, the next step's button.
// The buttons rest while a pull-request action runs. GUI thread only.
class NextStepFooter : public QWidget {
    Q_OBJECT
public:
    NextStepFooter(Overlays& overlays, const FeatureGate& gate, NextStepVerbs verbs, QWidget* parent = nullptr);

    void setBlockers(const QList<MergeGate::Blocker>& blockers, const NextStepPage& page);

    QList<StyledButton*> stepButtons() const { return m_buttons; }

private:
    void clear();

    Overlays& m_overlays;
    const FeatureGate& m_gate;
    NextStepVerbs m_verbs;
    NextStepPage m_page;
    QVBoxLayout* m_column = nullptr;
    QList<StyledButton*> m_buttons;
};
