#include "ui/missions/chat_line_row.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A fold row's highlight reaches this far beyond the column's text.
constexpr double foldReach = 8;

}

ChatLineRow::ChatLineRow(Look look, QWidget* parent)
    : QWidget(parent)
    , m_look(std::move(look))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (!m_look.parts.isEmpty())
        setAccessibleName(m_look.parts.last().text);
    followTextSize(this);
}

void ChatLineRow::setClick(std::function<void()> action)
{
    m_click = std::move(action);
    setCursor(m_click ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

double ChatLineRow::lineHeight() const
{
    return std::max(QFontMetricsF(monoFont(m_look.size)).height(), QFontMetricsF(chatNameFont()).height());
}

QSize ChatLineRow::sizeHint() const
{
    return {200, int(std::ceil(lineHeight() + 2 * ChatRowLook::padding))};
}

QString ChatLineRow::shownText() const
{
    if (m_look.parts.isEmpty())
        return {};
    const QFont font = monoFont(m_look.size);
    const QFontMetricsF metrics(font);
    const double inner = width() - 2 * sideInset;
    double left = m_look.chat.contentLeft();
    for (qsizetype i = 0; i + 1 < m_look.parts.size(); ++i)
        left += metrics.horizontalAdvance(m_look.parts[i].text) + m_look.gap;
    double right = m_look.chat.contentRight(inner);
    if (!m_look.trailing.isEmpty())
        right -= metrics.horizontalAdvance(m_look.trailing) + m_look.gap;
    return metrics.elidedText(m_look.parts.last().text, Qt::ElideRight, std::max(0.0, right - left));
}

void ChatLineRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_click && m_hover)
        Surfaces::fill(painter, QRectF(rect()).adjusted(sideInset - foldReach, 0, foldReach - sideInset, 0), 6,
                       Palette::white(0.035));
    const QRectF row(sideInset, ChatRowLook::padding, width() - 2 * sideInset, height() - 2 * ChatRowLook::padding);
    const QFont font = monoFont(m_look.size);
    const QFontMetricsF metrics(font);
    const double baseline = row.top() + (row.height() + metrics.ascent() - metrics.descent()) / 2;
    m_look.chat.paint(painter, row, baseline);
    painter.setFont(font);
    double x = row.left() + m_look.chat.contentLeft();
    for (qsizetype i = 0; i + 1 < m_look.parts.size(); ++i) {
        painter.setPen(m_look.parts[i].colour);
        painter.drawText(QPointF(x, baseline), m_look.parts[i].text);
        x += metrics.horizontalAdvance(m_look.parts[i].text) + m_look.gap;
    }
    if (!m_look.trailing.isEmpty()) {
        const double right = row.left() + m_look.chat.contentRight(row.width());
        painter.setPen(Palette::faint);
        painter.drawText(QPointF(right - metrics.horizontalAdvance(m_look.trailing), baseline), m_look.trailing);
    }
    if (!m_look.parts.isEmpty()) {
        painter.setPen(m_look.parts.last().colour);
        painter.drawText(QPointF(x, baseline), shownText());
    }
}

void ChatLineRow::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void ChatLineRow::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

void ChatLineRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_click && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_click();
}
