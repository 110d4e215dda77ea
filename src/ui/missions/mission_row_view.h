#pragma once

#include "ui/kit/plain_button.h"

class KitLabel;
class Mission;

// One mission's row in the missions screen's list: 46 points high, the
// status mark in a 14-point column, then the title and the time on the first
// line, the repository, agent and status with the line counts on the second.
// Drawn selected while `on`. The time is redrawn every second while shown;
// the rest follows the mission's changes. Pressing it is the caller's. GUI
// thread only; the mission outlives it.
class MissionRowView : public PlainButton {
    Q_OBJECT
public:
    MissionRowView(Mission& mission, bool sectioned, QWidget* parent = nullptr);

    Mission& mission() const { return m_mission; }
    bool on() const { return m_on; }
    void setOn(bool on);
    void setSectioned(bool sectioned);

    // What shows now, for tests.
    QString glyphText() const;
    // The title as drawn at the row's width, "…" where it is cut.
    QString shownTitle() const;
    // The time's place in the row.
    QRect timeGeometry() const;
    QString timeText() const;
    QString metaText() const;
    // "+12 −0", empty while no counts show.
    QString countsText() const;

private:
    void refresh();

    Mission& m_mission;
    bool m_sectioned;
    bool m_on = false;
    KitLabel* m_glyph;
    KitLabel* m_title;
    KitLabel* m_time;
    KitLabel* m_meta;
    KitLabel* m_added;
    KitLabel* m_removed;
};
