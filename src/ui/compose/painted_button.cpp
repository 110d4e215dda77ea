/*
 * Paints a button and takes its clicks through the functions it was given, and measures text for
 * such buttons.
 */
#include "ui/compose/painted_button.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

PaintedButton::PaintedButton(std::function<QSize()> size, Look look, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , m_size(std::move(size))
    , m_look(std::move(look))
    , m_action(std::move(action))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PaintedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_look(painter, rect());
}

void PaintedButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the frame does nothing, so dragging off cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_action();
}

QSize paddedTextSize(const QString& text, const QFont& font, double sides, int height)
{
    // Rounded up so the text isn't cut: 30.2 wide with sides of 6 gives 43.
    return {int(std::ceil(QFontMetricsF(font).horizontalAdvance(text) + 2 * sides)), height};
}
