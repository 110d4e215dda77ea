#pragma once

#include <QWidget>

class KitLabel;
class QAbstractButton;
class PlainButton;
class StyledButton;
class TextBlock;
class Tour;
struct TourStep;

// The card of one tour step: the "TOUR" label, the step counter and the "esc"
// button that ends the tour; the step's title and text (on the last step also
// where to replay it); "back" (from the second step on) and "next →", or
// "done" on the last step. Its buttons call the tour's verbs. It paints its
// fill and outline; the layer beneath paints its shadow, which reaches past
// its frame. GUI thread only; the tour outlives the card.
class TourCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr double radius = 12;

    TourCard(Tour& tour, QWidget* parent = nullptr);

    // Shows step `n` (from 0) of `count`.
    void showStep(const TourStep& step, int n, int count);

    QAbstractButton* closeButton() const;
    StyledButton* backButton() const { return m_back; }
    StyledButton* nextButton() const { return m_next; }
    QString counterText() const;
    QString titleText() const;
    QString bodyText() const;
    // The replay sentence, shown on the last step only.
    bool showsReplay() const;

Q_SIGNALS:
    // The text size changed, and with it the card's natural height.
    void heightMayHaveChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyFonts();

    KitLabel* m_counter;
    PlainButton* m_close;
    TextBlock* m_title;
    TextBlock* m_body;
    TextBlock* m_replay;
    StyledButton* m_back;
    StyledButton* m_next;
};
