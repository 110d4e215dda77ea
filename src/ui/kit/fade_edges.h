#pragma once

#include <QGraphicsEffect>

class QWidget;

// Fades a scrolling view out over `top` points at its top and `bottom` points
// at its bottom (0: no fade there), following its size. Owned by the view.
// Only the two edge bands are masked, so a frame costs one copy of the view
// more than drawing it plainly. GUI thread only.
class FadeEdges : public QGraphicsEffect {
public:
    FadeEdges(QWidget* view, double top, double bottom);

    double top() const { return m_top; }
    double bottom() const { return m_bottom; }

protected:
    void draw(QPainter* painter) override;

private:
    double m_top;
    double m_bottom;
};

FadeEdges* fadeEdges(QWidget* view, double top, double bottom);
