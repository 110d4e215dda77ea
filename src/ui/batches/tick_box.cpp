#include "ui/batches/tick_box.h"

#include "ui/kit/palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

TickBox::TickBox(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    m_ease = new QVariantAnimation(this);
    m_ease->setDuration(120);
    m_ease->setEasingCurve(QEasingCurve::OutCubic);
    m_ease->setStartValue(0.0);
    m_ease->setEndValue(1.0);
    connect(m_ease, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void TickBox::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    m_ease->stop();
    m_ease->start();
}

void TickBox::setUsable(bool usable)
{
    if (usable == m_usable)
        return;
    m_usable = usable;
    update();
}

QSize TickBox::sizeHint() const { return QSize(int(side), int(side)); }

void TickBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double eased = m_ease->state() == QAbstractAnimation::Running ? m_ease->currentValue().toDouble() : 1.0;
    // Going off, the green fades out; going on, it fades in.
    paint(painter, QPointF(0, 0), m_on || eased < 1, m_usable, m_on ? eased : 1 - eased);
}

void TickBox::paint(QPainter& painter, const QPointF& topLeft, bool on, bool usable, double shown)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * (usable ? 1.0 : 0.3));
    painter.translate(topLeft);
    painter.setBrush(Qt::NoBrush);
    const QRectF box(0, 0, side, side);
    // Borders sit inside the box.
    const QRectF border = box.adjusted(0.5, 0.5, -0.5, -0.5);
    if (!on || shown < 1) {
        painter.setPen(QPen(Palette::white(0.24), 1));
        painter.drawRoundedRect(border, 3.5, 3.5);
    }
    if (on) {
        painter.setOpacity(painter.opacity() * shown);
        QPainterPath shape;
        shape.addRoundedRect(box, 4, 4);
        painter.fillPath(shape, Palette::tick);
        painter.setPen(QPen(Palette::tick, 1));
        painter.drawRoundedRect(border, 3.5, 3.5);
        painter.setPen(QPen(Palette::tickMark, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF tick[] = {{3.6, 7.3}, {6.1, 9.8}, {10.6, 4.6}};
        painter.drawPolyline(tick, 3);
    }
    painter.restore();
}
