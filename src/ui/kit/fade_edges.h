#pragma once

#include <QObject>

class QGraphicsOpacityEffect;
class QWidget;

// Fades a scrolling view out over `top` points at its top and `bottom` points
// at its bottom (0: no fade there), following its size. Owned by the view.
// GUI thread only.
class FadeEdges : public QObject {
    Q_OBJECT
public:
    FadeEdges(QWidget* view, double top, double bottom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QWidget* m_view;
    double m_top;
    double m_bottom;
    QGraphicsOpacityEffect* m_effect;
};

FadeEdges* fadeEdges(QWidget* view, double top, double bottom);
