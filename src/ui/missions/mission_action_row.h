#pragma once

#include <QPointer>
#include <QWidget>

class MissionFace;
class MissionPageActions;
class StyledButton;

// The row of what to do next with a mission, in the first of two forms that
// fits (wide, then compact): what its status leads to (the agent at work,
// "Run the plan →", the push, the pull request, or a word on how it ended),
// "message" or "continue" when the page has no message box of its own, and
// the diff's counts at the end. GUI thread only.
class MissionActionRow : public QWidget {
    Q_OBJECT
public:
    explicit MissionActionRow(MissionPageActions& actions, QWidget* parent = nullptr);

    // Builds both forms again from the mission.
    void rebuild();
    // Which form shows: false wide, true compact.
    bool compact() const { return m_compact; }
    // The form that shows.
    QWidget* shown() const { return m_compact ? m_narrow : m_wide; }
    // The button of the form that shows whose text is `text`, or none.
    StyledButton* button(const QString& text) const;
    // The texts of the form that shows, labels and buttons, in order.
    QStringList texts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* form(bool compact);
    void choose();

    MissionPageActions& m_actions;
    QPointer<MissionFace> m_mission;
    QWidget* m_wide = nullptr;
    QWidget* m_narrow = nullptr;
    bool m_compact = false;
};
