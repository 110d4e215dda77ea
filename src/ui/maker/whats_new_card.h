#pragma once

#include "maker/app_release.h"

#include <QWidget>

class StyledButton;
class WhatsNew;

// The card that presents a release after an update: "What's new" and its
// version, its title, up to four highlights (a number, the title, the detail
// and, where it leads somewhere, "show me"), how many notes the release has
// beyond them, and "see everything" and "got it". Return closes it as "got
// it" does, and so does Escape; every button closes it first.
//
// The main view makes one while WhatsNew::release holds a release; the state
// object outlives it. GUI thread only.
class WhatsNewCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardWidth = 580;
    static constexpr int shownHighlights = 4;

    WhatsNewCard(WhatsNew& whatsNew, Release release, QWidget* parent = nullptr);

    // "and 16 more changes"; empty without notes.
    static QString countLine(qsizetype notes);

    // For tests: the "show me" buttons of the rows shown, none for a row
    // without a place, and the footer's buttons.
    QList<StyledButton*> showMeButtons() const { return m_showMe; }
    StyledButton* seeEverythingButton() const { return m_seeEverything; }
    StyledButton* gotItButton() const { return m_gotIt; }

    // Its fixed width, and the height its wrapped texts need at that width.
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* header();
    QWidget* highlightRow(int number, const Highlight& highlight, bool ruled);
    QWidget* footer();

    WhatsNew& m_whatsNew;
    Release m_release;
    QList<StyledButton*> m_showMe;
    StyledButton* m_seeEverything = nullptr;
    StyledButton* m_gotIt = nullptr;
};
