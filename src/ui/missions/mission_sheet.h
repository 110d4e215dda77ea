#pragma once

#include "missioncomposer/composer_state.h"

#include <QWidget>

class ComposerView;

// The new-mission sheet's card: one composer in its sheet place, 680 points
// wide, fresh each time it opens. Escape closes it, which forgets what the
// composer was to work on. GUI thread only.
class MissionSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 680;

    MissionSheet(ComposerServices services, GHRepo repo, QWidget* parent = nullptr);

    ComposerView* composer() const { return m_composer; }
    // Closes the sheet: the composer forgets what it was to work on.
    void closeSheet();

protected:
    // Escape, not taken by the field inside, closes the sheet.
    void keyPressEvent(QKeyEvent* event) override;

private:
    ComposerServices m_services;
    ComposerView* m_composer;
};
