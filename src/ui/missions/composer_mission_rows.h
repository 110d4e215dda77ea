#pragma once

#include <QWidget>

class ComposerField;
class ComposerState;
class KitLabel;
class QHBoxLayout;
class SendPill;

// The composer's rows under one mission: the prompt sign "❯", the text
// field and the controls (agent and model pickers, plan first or "stop and
// send", the send pill). Past 36 characters or at a line break the controls
// move to a second row; while the composer is not lit they keep their place
// unseen and take no clicks. GUI thread only.
class ComposerMissionRows : public QWidget {
    Q_OBJECT
public:
    explicit ComposerMissionRows(ComposerState& state, QWidget* parent = nullptr);

    ComposerField* field() const { return m_field; }
    SendPill* pill() const { return m_pill; }
    QWidget* controls() const { return m_controls; }
    QWidget* planSwitch() const { return m_plan; }
    QWidget* stopAndSendButton() const { return m_stop; }
    bool controlsOnSecondRow() const { return m_wrapped; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void follow();

    ComposerState& m_state;
    KitLabel* m_glyph;
    ComposerField* m_field;
    QHBoxLayout* m_first;
    QWidget* m_secondRow;
    QHBoxLayout* m_second;
    QWidget* m_controls;
    QWidget* m_modelGroup;
    QWidget* m_plan;
    QWidget* m_stop;
    SendPill* m_pill;
    bool m_wrapped = false;
};
