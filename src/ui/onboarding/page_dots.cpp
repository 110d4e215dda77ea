#include "ui/onboarding/page_dots.h"

#include "ui/kit/palette.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr double dotHeight = 6;
constexpr double dotWidth = 6;
constexpr double currentWidth = 16;
constexpr double spacing = 6;
constexpr double reach = 4;
}

PageDots::PageDots(std::function<void(int)> pick, QWidget* parent)
    : QWidget(parent)
    , m_pick(std::move(pick))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PageDots::setPages(int count, int current)
{
    m_count = count;
    m_current = current;
    updateGeometry();
    update();
}

QRectF PageDots::dotRect(int index) const
{
    double x = reach;
    for (int i = 0; i < index; ++i)
        x += (i == m_current ? currentWidth : dotWidth) + spacing;
    return {x, reach, index == m_current ? currentWidth : dotWidth, dotHeight};
}

QSize PageDots::sizeHint() const
{
    if (m_count == 0)
        return {0, int(dotHeight + 2 * reach)};
    const QRectF last = dotRect(m_count - 1);
    return {int(std::ceil(last.right() + reach)), int(dotHeight + 2 * reach)};
}

void PageDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < m_count; ++i) {
        painter.setBrush(i == m_current ? Palette::text : Palette::white(0.16));
        painter.drawRoundedRect(dotRect(i), dotHeight / 2, dotHeight / 2);
    }
}

void PageDots::mouseReleaseEvent(QMouseEvent* event)
{
    for (int i = 0; i < m_count; ++i) {
        if (dotRect(i).adjusted(-reach, -reach, reach, reach).contains(event->position())) {
            m_pick(i);
            return;
        }
    }
}
