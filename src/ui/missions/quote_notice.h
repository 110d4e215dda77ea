#pragma once

#include <QWidget>

class ComposerState;
class KitLabel;
class TipHover;

// The line under the composer's text that says whose text the brief quotes
// and what that means for the chosen agent: red with a warning sign for an
// agent that runs commands without asking, amber with a quote mark
// otherwise. Shows only while the state has quotes to show. GUI thread only.
class QuoteNotice : public QWidget {
    Q_OBJECT
public:
    explicit QuoteNotice(ComposerState& state, QWidget* parent = nullptr);

    QString text() const;
    bool danger() const { return m_danger; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    ComposerState& m_state;
    KitLabel* m_text;
    TipHover* m_tip;
    QString m_symbol;
    bool m_danger = false;
};
