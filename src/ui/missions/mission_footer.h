#pragma once

#include <QPointer>
#include <QWidget>

class KitLabel;
class MissionFace;
class MissionActionRow;
class MissionPageActions;
class StyledButton;

// The foot of a mission's page, rows 10 points apart: the notes left on the
// diff with "clear" and the button that hands them to the message box (only
// while there are notes), the action row, and the context line (agent, base
// and branch) when the page has no message box of its own. GUI thread only.
class MissionFooter : public QWidget {
    Q_OBJECT
public:
    explicit MissionFooter(MissionPageActions& actions, QWidget* parent = nullptr);

    QWidget* notesBar() const { return m_notesBar; }
    KitLabel* notesText() const { return m_notesText; }
    StyledButton* handOver() const { return m_handOver; }
    StyledButton* clearNotes() const { return m_clear; }
    MissionActionRow* actionRow() const { return m_actionRow; }
    KitLabel* contextLine() const { return m_context; }

    // Everything again from the mission, the notes and the navigation.
    void refresh();

private:
    MissionPageActions& m_actions;
    QPointer<MissionFace> m_mission;
    QWidget* m_notesBar;
    KitLabel* m_notesText;
    StyledButton* m_clear;
    StyledButton* m_handOver;
    MissionActionRow* m_actionRow;
    KitLabel* m_context;
};
