#pragma once

#include "agents/mission_line.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class AgentWorkRows;
class ApprovalRow;
class KitLabel;
class MissionFace;
class Spinner;
class StyledButton;
class TipHover;
class QVBoxLayout;
struct CommandApproval;

// The card of one run of a conversation's mission: the run's mark, the
// agent, the working copy, how many steps it took and for how long, its
// newest steps (all of them, and what the agent said along the way, once
// unfolded), its closing line once it is over, and for the latest run the
// approval row of the commands the agent was refused. While the latest run
// goes on it offers "stop". The fold state is the card's own.
// GUI thread only.
class AgentWorkBlock final : public QWidget {
    Q_OBJECT
public:
    AgentWorkBlock(MissionFace* mission, QList<MissionLine> lines, bool last, QWidget* parent = nullptr);

    // The run's lines and whether it is the mission's latest, as they grow.
    void setRun(QList<MissionLine> lines, bool last);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // For tests: the rows as shown (their texts), the header's count, the
    // closing line (empty when hidden) and the approval row (none when hidden).
    QStringList shownRows() const;
    QString countText() const;
    QString closingText() const;
    QString markText() const;
    ApprovalRow* approvalRow() const { return m_approval; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // The card wants another height.
    void heightChanged();
    // The approval row's button: allow the commands and ask again.
    void allowRequested(MissionFace* mission, const CommandApproval& approval);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    // Tells of a new height once the layout settled on one.
    void reportHeight();
    void showTime(const QDateTime& now);
    bool ongoing() const;

    QPointer<MissionFace> m_mission;
    QList<MissionLine> m_lines;
    bool m_last = false;
    bool m_expanded = false;
    QString m_approvalShown; // what the approval row was made for
    QDateTime m_now; // the clock's time at the last tick
    int m_reported = -1; // the height last told of
    QVBoxLayout* m_column;
    Spinner* m_spinner;
    KitLabel* m_mark;
    KitLabel* m_agent;
    KitLabel* m_path;
    KitLabel* m_count;
    StyledButton* m_stop;
    StyledButton* m_fold;
    TipHover* m_foldTip;
    TipHover* m_pathTip;
    AgentWorkRows* m_rows;
    KitLabel* m_closing;
    ApprovalRow* m_approval = nullptr;
};
