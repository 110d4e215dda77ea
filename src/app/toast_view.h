#pragma once

#include <QWidget>

class Overlays;

// The card that reports the outcome of a user action, floating 92 points
// above the bottom edge of its window, as wide as the window allows up to
// 620 points: the toast's text (two lines at most, cut in the middle) and,
// while the toast offers one, an "undo" button with its "z" keycap. It shows
// exactly while the model holds a toast, beneath the window's overlay layer;
// the model also ends it.
//
// The parent window places it (place()). GUI thread; `overlays` outlives it.
class ToastView final : public QWidget {
    Q_OBJECT
public:
    explicit ToastView(Overlays& overlays, QWidget* parent);

    // Sets its geometry in the parent: centred, 92 points above the bottom.
    void place();
    // The undo button: clears the toast, then runs the undo it offered. Does
    // nothing when no undo is offered by now.
    void undo();
    // The undo button's area; empty without an undo.
    QRect undoRect() const;
    // The text as drawn, cut to fit.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();
    QSize undoSize() const;
    int textWidth() const;

    Overlays& m_overlays;
};
