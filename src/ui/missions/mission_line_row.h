#pragma once

#include "agents/mission_line.h"
#include "ui/kit/chat_row_look.h"

#include <QWidget>

class QLabel;

// One line of a mission's log as a quiet chat row under its time. The agent's
// words are Markdown, folded after 400 blocks; any other line is its kind's
// sign and its text, wrapped over as many lines as it takes and selectable
// (a drag, Ctrl+C, the right-click menu's "Copy"). A nested line is smaller
// and in secondary text. GUI thread only.
class MissionLineRow : public QWidget {
    Q_OBJECT
public:
    MissionLineRow(const MissionLine& line, bool nested, ChatRowLook look, QWidget* parent = nullptr);

    // The line's text label; none for the agent's words.
    QLabel* textLabel() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double firstLineHeight() const;

    ChatRowLook m_look;
    double m_size;
    QLabel* m_text = nullptr;
};
