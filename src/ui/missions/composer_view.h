#pragma once

#include "missioncomposer/composer_state.h"

#include <QWidget>

class ComposerField;

// One mission composer on screen, in its box: under a mission (rounded 14,
// filled only while lit, 36 points in from the sides and 16 above the
// bottom), in the side panel (a plain rectangle) or in the new-mission sheet
// (rounded 10). It owns its ComposerState and shows the rows of its place;
// its text field keeps the focus through the agent and model menus.
// GUI thread only.
class ComposerView : public QWidget {
    Q_OBJECT
public:
    ComposerView(ComposerServices services, ComposerState::Place place, GHRepo repo, MissionFace* mission = nullptr,
        QWidget* parent = nullptr);

    ComposerState& state() { return *m_state; }
    // The rows of the place (ComposerSheetRows, ComposerPanelRows or
    // ComposerMissionRows).
    QWidget* rows() const { return m_rows; }
    ComposerField* field() const { return m_field; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRectF box() const;

    ComposerState* m_state;
    QWidget* m_rows;
    ComposerField* m_field;
    bool m_shown = false;
};
