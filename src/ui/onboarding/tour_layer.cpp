/*
 * Turns the tour's current step into a dimmed window with a ringed opening and a card beside it.
 * Changes of step, step list, anchors or card height lead to refresh, which fills and measures the
 * card, works out a target Frame and either shows it at once or glides to it. showFrame stores the
 * frame in m_shown and moves the card; paintEvent draws from m_shown and the card's geometry. The
 * layer takes the host's size in place(), which has to be called again when that size changes.
 */
#include "ui/onboarding/tour_layer.h"

#include "onboarding/tour.h"
#include "onboarding/tour_card_origin.h"
#include "ui/kit/bind.h"
#include "ui/kit/palette.h"
#include "ui/kit/spring.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tour_anchor.h"
#include "ui/onboarding/tour_card.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {

const QColor dim = Palette::black(0.6);
const QColor ringColour = Palette::text;
const QColor shadowColour = Palette::black(0.45);
constexpr double ringWidth = 1.5;
constexpr double shadowBlur = 18;
constexpr QPointF shadowOffset{0, 8};

// A rectangle with its top corners rounded by `top` and its bottom ones by `bottom`.
QPainterPath cutOut(const QRectF& rect, TourStep::Corners corners)
{
    // A radius may not exceed half the shorter side, or the arcs would overlap: in a 100 by 20
    // rectangle a corner of 16 is cut to 10.
    const double most = std::min(rect.width(), rect.height()) / 2;
    const double top = std::clamp(corners.top, 0.0, most);
    const double bottom = std::clamp(corners.bottom, 0.0, most);
    QPainterPath path;
    path.moveTo(rect.left() + top, rect.top());
    path.lineTo(rect.right() - top, rect.top());
    path.arcTo(rect.right() - 2 * top, rect.top(), 2 * top, 2 * top, 90, -90);
    path.lineTo(rect.right(), rect.bottom() - bottom);
    path.arcTo(rect.right() - 2 * bottom, rect.bottom() - 2 * bottom, 2 * bottom, 2 * bottom, 0, -90);
    path.lineTo(rect.left() + bottom, rect.bottom());
    path.arcTo(rect.left(), rect.bottom() - 2 * bottom, 2 * bottom, 2 * bottom, 270, -90);
    path.lineTo(rect.left(), rect.top() + top);
    path.arcTo(rect.left(), rect.top(), 2 * top, 2 * top, 180, -90);
    path.closeSubpath();
    return path;
}

// t isn't clamped: from x = 100 to x = 200, 0.5 gives 150 and 1.1 gives 210, so a motion may swing
// past its end.
QRectF between(const QRectF& from, const QRectF& to, double t)
{
    return {from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
        from.width() + (to.width() - from.width()) * t, from.height() + (to.height() - from.height()) * t};
}

}

// The card is a child of the host, not of this layer, so it takes clicks although the layer lets
// them through. For the same reason it has to be shown, hidden and raised separately.
TourLayer::TourLayer(Tour& tour, QWidget* host)
    : QWidget(host)
    , m_tour(tour)
    , m_host(host)
    , m_card(new TourCard(tour, host))
{
    setObjectName(QStringLiteral("tourLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_card->setFixedWidth(int(cardWidth));
    hide();
    m_card->hide();
    bind(this, &tour, &Tour::tourStepChanged, [this] { refresh(); });
    connect(&tour, &Tour::stepsChanged, this, &TourLayer::refresh);
    connect(TourAnchors::of(host), &TourAnchors::changed, this, &TourLayer::refresh);
    connect(m_card, &TourCard::heightMayHaveChanged, this, &TourLayer::refresh, Qt::QueuedConnection);
}

// The card is raised after the layer; the other order would put the dim over it.
void TourLayer::place()
{
    setGeometry(m_host->rect());
    raise();
    m_card->raise();
    refresh();
}

void TourLayer::refresh()
{
    const std::optional<int> n = m_tour.tourStep();
    const QList<TourStep> steps = m_tour.tourSteps();
    // A step outside the list counts as no step. Forgetting the shown step makes the next start
    // appear in place instead of gliding from the old spot.
    if (!n || *n < 0 || *n >= steps.size()) {
        delete m_motion;
        m_shownStep.reset();
        hide();
        m_card->hide();
        return;
    }
    const TourStep& step = steps[*n];
    m_card->showStep(step, *n, int(steps.size()));
    // Shown first: the layout measures only shown texts.
    show();
    m_card->show();
    const QHash<QString, QRectF> anchors = TourAnchors::collect(m_host);
    std::optional<QRectF> region;
    if (step.anchor && anchors.contains(*step.anchor))
        region = anchors.value(*step.anchor);
    const QSizeF card(cardWidth, m_card->heightForWidth(int(cardWidth)));
    const Frame target{
        region, step.corners, tourCardOrigin(region, {.window = QSizeF(m_host->size()), .card = card, .gap = gap})};
    m_card->setFixedHeight(int(std::ceil(card.height())));

    // A move between two different steps glides. The first step, or another refresh of the same
    // one, goes straight to the target, unless a glide is under way, which is then left to run.
    const bool glide = m_shownStep && *m_shownStep != *n;
    m_shownStep = n;
    if (!glide) {
        if (!m_motion)
            showFrame(target);
        return;
    }
    // The old glide is removed first, or two would move the card at once. The new one starts from
    // the frame now on screen, so a step taken in mid-glide carries on without a jump.
    delete m_motion;
    const Frame from = m_shown;
    m_motion = Motion::spring(
        this, Springs::quick,
        [this, from, target](double t) {
            // Takes the target's corners at once. The region is blended when both ends have one;
            // otherwise it appears or vanishes at the start.
            Frame now = target;
            if (from.region && target.region)
                now.region = between(*from.region, *target.region, t);
            now.cardOrigin = from.cardOrigin + (target.cardOrigin - from.cardOrigin) * t;
            showFrame(now);
        },
        QStringLiteral("tourSpring"));
}

void TourLayer::showFrame(const Frame& frame)
{
    m_shown = frame;
    m_card->move(frame.cardOrigin.toPoint());
    update();
}

void TourLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_shown.region) {
        QPainterPath dimmed;
        // The opening lies inside both shapes, which odd-even filling counts as outside, so it
        // stays clear.
        dimmed.setFillRule(Qt::OddEvenFill);
        dimmed.addRect(rect());
        dimmed.addPath(cutOut(*m_shown.region, m_shown.corners));
        painter.fillPath(dimmed, dim);
        // A pen straddles its path, so the path moves in by 0.75 to keep the 1.5 wide ring within
        // the region.
        const double inset = ringWidth / 2;
        painter.strokePath(cutOut(m_shown.region->adjusted(inset, inset, -inset, -inset), m_shown.corners),
            QPen(ringColour, ringWidth));
    }
    // The card's geometry can be used as it is because both widgets have the host as parent and
    // place() puts the layer at the host's origin.
    Surfaces::shadow(painter, QRectF(m_card->geometry()), TourCard::radius, shadowBlur, shadowOffset, shadowColour);
}
