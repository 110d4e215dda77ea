#pragma once

#include <QPointer>
#include <QWidget>

class DiffView;
class MissionFace;
class ModelClock;

// The diff of a mission's work shown under its answer on the page: the
// changed files' rows first, with no review comments, following the
// mission's diff as it changes; as tall as its rows up to most of the
// window, scrolling inside itself beyond. GUI thread only.
class AgentAnswerDiff final : public QWidget {
    Q_OBJECT
public:
    AgentAnswerDiff(MissionFace& mission, ModelClock& clock, QWidget* parent = nullptr);

    DiffView* view() const { return m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void fit();

    QPointer<MissionFace> m_mission;
    DiffView* m_view;
};
