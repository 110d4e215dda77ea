/*
 * Draws one dot per page, with the current one widened into a capsule, and reports clicks through
 * the pick callback. setPages starts an animation whose progress feeds weight; dotRect and the
 * painting derive width and colour from that weight. A click doesn't move the capsule itself: the
 * owner has to answer with setPages.
 */
#include "ui/onboarding/page_dots.h"

#include "ui/kit/palette.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr double dotHeight = 6;
constexpr double dotWidth = 6;
constexpr double currentWidth = 16;
constexpr double spacing = 6;
// Also the margin around the dots, so the click zones of the outer dots lie inside the widget.
constexpr double reach = 4;
constexpr int moveMs = 180;
}

PageDots::PageDots(std::function<void(int)> pick, QWidget* parent)
    : QWidget(parent)
    , m_pick(std::move(pick))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_move = new QVariantAnimation(this);
    m_move->setObjectName(QStringLiteral("dotsMove"));
    m_move->setDuration(moveMs);
    m_move->setEasingCurve(QEasingCurve::OutCubic);
    m_move->setStartValue(0.0);
    m_move->setEndValue(1.0);
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
}

void PageDots::setPages(int count, int current)
{
    // Only a change of page within the same count, on a visible widget, is animated; otherwise the
    // capsule jumps. The previous index is then -1, which matches no dot.
    const bool moves = count == m_count && current != m_current && isVisible();
    m_previous = moves ? m_current : -1;
    m_count = count;
    m_current = current;
    // Stopped first, so a move that is still running starts over from 0.
    m_move->stop();
    m_progress = 1;
    if (moves) {
        m_progress = 0;
        m_move->start();
    }
    updateGeometry();
    update();
}

// The old and the new dot share a total of 1, so one shrinks by as much as the other grows and the
// dots beyond them stay put.
double PageDots::weight(int index) const
{
    if (index == m_current)
        return m_progress;
    return index == m_previous ? 1 - m_progress : 0;
}

QRectF PageDots::dotRect(int index) const
{
    const auto width = [this](int i) { return dotWidth + (currentWidth - dotWidth) * weight(i); };
    // With three pages and page 1 current at rest, the dots start at 4, 16 and 38, and the last
    // ends at 44.
    double x = reach;
    for (int i = 0; i < index; ++i)
        x += width(i) + spacing;
    return {x, reach, width(index), dotHeight};
}

QSize PageDots::sizeHint() const
{
    // Without pages the formula below would count minus one gap.
    if (m_count == 0)
        return {0, int(dotHeight + 2 * reach)};
    // At rest: the width doesn't change while the capsule moves.
    const bool capsule = m_current < m_count;
    // Three pages with a capsule: 18 + 12 + 10 = 40, and 48 with the margins.
    const double dots = m_count * dotWidth + (m_count - 1) * spacing + (capsule ? currentWidth - dotWidth : 0);
    return {int(std::ceil(dots + 2 * reach)), int(dotHeight + 2 * reach)};
}

void PageDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < m_count; ++i) {
        const double w = weight(i);
        const QColor dot = Palette::white(0.16);
        const QColor capsule = Palette::text;
        // Blends each channel, alpha included, so halfway through a move both dots have the same
        // colour.
        painter.setBrush(QColor::fromRgbF(float(dot.redF() + (capsule.redF() - dot.redF()) * w),
            float(dot.greenF() + (capsule.greenF() - dot.greenF()) * w),
            float(dot.blueF() + (capsule.blueF() - dot.blueF()) * w),
            float(dot.alphaF() + (capsule.alphaF() - dot.alphaF()) * w)));
        painter.drawRoundedRect(dotRect(i), dotHeight / 2, dotHeight / 2);
    }
}

void PageDots::mouseReleaseEvent(QMouseEvent* event)
{
    for (int i = 0; i < m_count; ++i) {
        // Neighbouring zones overlap by 2 points, as 4 + 4 exceeds the gap of 6; there the lower
        // page wins.
        if (dotRect(i).adjusted(-reach, -reach, reach, reach).contains(event->position())) {
            m_pick(i);
            return;
        }
    }
}
