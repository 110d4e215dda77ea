#pragma once

#include "model/tip_state.h"

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

// Draws the window's hover tip: a small dark box with the explanation and an
// optional shortcut, below its control when it fits, else above, kept inside
// the window and its panel. Takes no mouse events. Shows, swaps and hides
// with a 0.12 s ease-out fade. GUI thread only.
class TipLayer : public QWidget {
    Q_OBJECT
public:
    explicit TipLayer(QWidget* parent);

    // Shows `tip` (none hides it); `origin` is this layer's place in window
    // coordinates, `notices` the frames there of notices the box must not
    // cover, `neighbours` those of the controls beside the tip's own.
    void showTip(
        std::shared_ptr<const TipState> tip, QPointF origin, QList<QRectF> notices = {}, QList<QRectF> neighbours = {});

    // The box as drawn, in the layer's coordinates; empty while no tip shows.
    QRectF box() const { return m_box; }
    const std::shared_ptr<const TipState>& shown() const { return m_shown; }
    // 0 to 1 while fading.
    double visibility() const { return m_visibility; }
    // A tip shows or fades in (not out).
    bool showing() const { return m_shown && m_fade.endValue().toDouble() == 1.0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    std::shared_ptr<const TipState> m_shown;
    QPointF m_origin;
    QList<QRectF> m_notices; // in window coordinates
    QList<QRectF> m_neighbours; // in window coordinates
    QRectF m_box;
    double m_textWidth = 0;
    double m_visibility = 0;
    QVariantAnimation m_fade;
};
