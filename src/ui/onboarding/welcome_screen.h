#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class FadingPicture;
class PageDots;
class QHBoxLayout;
class QStackedLayout;
class QVariantAnimation;
class QVBoxLayout;
class Welcome;
class WelcomeCard;

// The welcome screen, filling the main window while the welcome shows: over
// the contour backdrop, the walkthrough's slides, then the setup page, in one
// dark card with page dots,
// "back", "next", "skip" and, once start-up is ready, "open inbox"; below the
// slides, how far start-up is. Keys: Escape closes an open dropdown, else
// leaves; the left and right arrows move a page; Return presses "next" or
// "open inbox". A change of page cross-fades: the old page fades out over
// the new one fading in.
//
// GUI thread only; `welcome` outlives the screen.
class WelcomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeScreen(Welcome& welcome, QWidget* parent = nullptr);

    WelcomeCard* card() const { return m_card; }
    PageDots* dots() const { return m_dots; }
    // The page showing: a slide, or the setup page.
    QWidget* currentPage() const;

private:
    void rebuildSlides();
    void showStep();
    void refreshFooter();
    // Fades the page in, and `leaving` (a picture of the page it replaced, at
    // the page's place in the card) out over it.
    void crossFade(QPixmap leaving);
    QWidget* progressLine() const;
    QWidget* statusLine() const;

    Welcome& m_welcome;
    WelcomeCard* m_card;
    QWidget* m_pageArea;
    QStackedLayout* m_pages;
    QWidget* m_setup;
    PageDots* m_dots;
    QHBoxLayout* m_buttons;
    QVBoxLayout* m_status;
    QVariantAnimation* m_fade;
    QPointer<FadingPicture> m_leaving;
};
