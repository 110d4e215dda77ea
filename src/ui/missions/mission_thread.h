#pragma once

#include "missions/mission_thread_texts.h"
#include "missionpage/mission_thread_verbs.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class KitLabel;
class MissionStatusLine;
class MissionList;
class PlainButton;
class QAbstractButton;
class QHBoxLayout;
class QVBoxLayout;
class TextBlock;
class TipHover;

// One mission as a compact card of the missions side panel: the brief (folded
// past its lines), the latest follow-up, the status line with the run's time
// and cost, the log's last lines and the row of actions. It reads everything
// from the mission, redraws when the mission changes and ticks the status
// line once a second. The fold lives as long as the card.
// GUI thread only; the mission outlives the card or the card goes first.
class MissionThread : public QWidget {
    Q_OBJECT
public:
    MissionThread(
        MissionFace* mission, MissionList& missions, MissionThreadVerbs::Services services, QWidget* parent = nullptr);

    MissionFace* mission() const { return m_mission; }
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // What the card shows, for the eye and for tests.
    QString briefShown() const;
    int briefLineLimit() const;
    QAbstractButton* foldButton() const;
    QString statusShown() const;
    QStringList tailShown() const;
    // The action row's buttons as shown, leading first (the trash button's
    // label is empty); and the button of one action, none when not shown.
    QStringList actionLabels() const;
    QAbstractButton* actionButton(MissionThreadTexts::Action::Kind kind) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void refreshStatus(const QDateTime& now);
    void rebuildActions();
    void fitActions();

    QPointer<MissionFace> m_mission;
    MissionList& m_missions;
    MissionThreadVerbs m_verbs;
    bool m_expanded = false;
    QDateTime m_now;

    TextBlock* m_brief;
    PlainButton* m_fold;
    KitLabel* m_foldLabel;
    TipHover* m_foldTip;
    TextBlock* m_followUp;
    TipHover* m_followUpTip;
    MissionStatusLine* m_status;
    QWidget* m_tail;
    QVBoxLayout* m_tailRows;
    QWidget* m_actions;
    QHBoxLayout* m_actionRow;
    QList<MissionThreadTexts::Action> m_shownActions;
    QList<QAbstractButton*> m_actionButtons;
    bool m_compact = false;
};
