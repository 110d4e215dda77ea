#pragma once

#include "onboarding/tour_step.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

class QVariantAnimation;
class Tour;
class TourCard;

// The guided tour over the whole window content: while a step shows, it dims
// everything but the region the step's anchor names (TourAnchors of the
// host), rings that region and places the step's card beside it
// (tourCardOrigin); without the region the card is centred and nothing is
// dimmed. It follows the tour's step, its steps and the anchors; moving from
// one step to the next, the ring and the card glide on the quick spring.
//
// The dim and the ring take no clicks: only the card does, so the window
// beneath stays usable. The card is a sibling over the layer; place() keeps
// both over the host's content. Keys are not handled here (MainWindowKeys).
// GUI thread only; the tour outlives the layer.
class TourLayer final : public QWidget {
    Q_OBJECT
public:
    static constexpr double cardWidth = 300;
    static constexpr double gap = 14;

    TourLayer(Tour& tour, QWidget* host);

    // Covers the host and lies above its content.
    void place();

    TourCard* card() const { return m_card; }
    // Where the ring is now, in the host's coordinates; none without one.
    std::optional<QRectF> ring() const { return m_shown.region; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Frame {
        std::optional<QRectF> region;
        TourStep::Corners corners;
        QPointF cardOrigin;
    };
    void refresh();
    void showFrame(const Frame& frame);

    Tour& m_tour;
    QWidget* m_host;
    TourCard* m_card;
    Frame m_shown;
    std::optional<int> m_shownStep;
    QPointer<QVariantAnimation> m_motion;
};
