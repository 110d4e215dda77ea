#pragma once

#include <QWidget>

class DiffView;
class KitLabel;
class MissionFace;
class MissionPageState;
class MissionSectionHeader;
class ModelClock;

// The changes section of a mission page: its header with the number of
// changed files, then the mission's diff, or a sentence while there is none.
// While the mission can take a follow-up, a click on a line number opens a
// note under the line and an added note joins the page's notes; otherwise the
// diff takes no notes and no hint shows. GUI thread only.
class MissionChanges : public QWidget {
    Q_OBJECT
public:
    MissionChanges(MissionFace& mission, MissionPageState& state, ModelClock& clock, QWidget* parent = nullptr);

    // Shows the mission's diff as it is now, for the signed-in `login`;
    // the diff is laid out again only when its lines or settings changed.
    void refresh(const QString& login);

    DiffView* diffView() const { return m_diff; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MissionFace& m_mission;
    MissionPageState& m_state;
    MissionSectionHeader* m_header;
    KitLabel* m_hint;
    DiffView* m_diff;
    KitLabel* m_empty;
};
