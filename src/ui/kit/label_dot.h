#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// A label's colour as a small round dot: filled with the colour, with a thin
// white ring at 25 % inside its edge, so a dark label still shows on the dark
// ground. The row's chips draw it 6 points across, the pickers 7. GUI thread.
class LabelDot : public QWidget {
    Q_OBJECT
public:
    LabelDot(const QColor& colour, double side, QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }

    QSize sizeHint() const override;
    // Paints a dot of diameter `side` centred in `box`.
    static void paint(QPainter& painter, const QRectF& box, double side, const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    double m_side;
};
