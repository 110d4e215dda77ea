/*
 * Shows one of two states fixed at construction: a real button that appears on hover, or a painted
 * label. An unsent chip holds the button in a layout, and setRowHovered() switches its visibility
 * and the chip's mouse handling together; a sent one has no button, so m_button stays null and
 * paintEvent() does the drawing. The wording comes from chipText() in both states and in
 * widthFor(), so the width measured is that of the text shown.
 */
#include "ui/timeline/send_to_agent_chip.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace {

constexpr double labelSize = TypeScale::secondary.size;
constexpr double labelPadding = Spacing::base;

QString chipText(const QString& agent, bool sent)
{
    return (sent ? QStringLiteral("\u25b6 sent to ") : QStringLiteral("\u25b6 send to ")) + agent;
}

}

SendToAgentChip::SendToAgentChip(const QString& agent, bool sent, QWidget* parent)
    : QWidget(parent)
    , m_agent(agent)
    , m_sent(sent)
{
    setObjectName(QStringLiteral("send-to-agent"));
    if (sent)
        return;
    m_button = new StyledButton(chipText(agent, false), MiniButtonStyle{});
    new TipHover(m_button, agent + QStringLiteral(" works on it in this pull request's branch"), std::nullopt, false);
    // The button fills the chip, whatever height the row gives it.
    auto* fill = new QHBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_button);
    m_button->hide();
    connect(m_button, &QAbstractButton::clicked, this, &SendToAgentChip::sendRequested);
    // Away from the row the chip lets the pointer through to it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SendToAgentChip::setRowHovered(bool hovered)
{
    if (!m_button || m_button->isVisible() == hovered)
        return;
    m_button->setVisible(hovered);
    setAttribute(Qt::WA_TransparentForMouseEvents, !hovered);
}

QString SendToAgentChip::text() const { return chipText(m_agent, m_sent); }

double SendToAgentChip::widthFor(const QString& agent, bool sent)
{
    // A throwaway button is built for its size hint, so the width follows the button's own style;
    // being a widget, it needs the GUI thread and a QApplication.
    if (!sent)
        return StyledButton(chipText(agent, false), MiniButtonStyle{}).sizeHint().width();
    return std::ceil(QFontMetricsF(monoFont(labelSize)).horizontalAdvance(chipText(agent, true)) + 2 * labelPadding);
}

void SendToAgentChip::paintEvent(QPaintEvent*)
{
    if (!m_sent)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = Palette::success;
    fill.setAlphaF(0.10);
    painter.setBrush(fill);
    // The box keeps its height of 22 in the middle of a taller row: a height of 30 leaves 4 above
    // and below.
    const QRectF box(0, (height() - chipHeight) / 2, width(), chipHeight);
    painter.drawRoundedRect(box, 6, 6);
    painter.setFont(monoFont(labelSize));
    painter.setPen(Palette::success);
    painter.drawText(box, Qt::AlignCenter, text());
}
