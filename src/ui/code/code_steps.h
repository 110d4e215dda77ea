#pragma once

#include "agents/mission_line.h"
#include "code/code_services.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AgentWorkBlock;
class ApprovalRow;
class KitLabel;
class MissionFace;
class PlainButton;
class QVBoxLayout;
struct CodeStep;

// What an agent does for one question of the Code view: each step a short
// sentence with its mark, the steps before the last four folded behind one
// line, and for the newest question the live step's spinner with a way to the
// mission, the progress line before the first step and the approval row.
// With "code.showCommands" on, the conversation's command view instead.
// Rows are kept and updated in place as the log grows.
// GUI thread only.
class CodeSteps final : public QWidget {
    Q_OBJECT
public:
    CodeSteps(MissionFace& mission, QList<MissionLine> lines, bool last, const CodeServices& services,
        QWidget* parent = nullptr);
    ~CodeSteps() override;

    // The question's part of the log grew, or it stopped being the newest.
    void setLines(QList<MissionLine> lines, bool last);

    // For tests: the rows as shown ("✓ Ran npm test · 12 passing"; the live
    // row's mark reads "spinner"), the fold's label (empty when hidden), the
    // progress line (empty when hidden), the approval row and the command
    // view (none when hidden), the fold and the live row's "follow in
    // missions" (none when hidden).
    QStringList shownRows() const;
    QString foldText() const;
    QString progressText() const;
    ApprovalRow* approvalRow() const { return m_approval; }
    AgentWorkBlock* workBlock() const;
    PlainButton* foldButton() const { return m_fold; }
    PlainButton* followButton() const;

private:
    class Row;

    void refresh();
    void showSteps(const QList<CodeStep>& steps, bool live);
    void showApproval();
    void unfold();
    void followInMissions();

    QPointer<MissionFace> m_mission;
    CodeServices m_services;
    QList<MissionLine> m_lines;
    bool m_last = false;
    bool m_expanded = false;
    QVBoxLayout* m_column;
    QWidget* m_sentences;
    PlainButton* m_fold;
    KitLabel* m_foldLabel;
    QVBoxLayout* m_rowColumn;
    QList<Row*> m_rows;
    QWidget* m_progress;
    KitLabel* m_progressLabel;
    ApprovalRow* m_approval = nullptr;
    QString m_approvalShown; // what the approval row was made for
    AgentWorkBlock* m_work = nullptr;
};
