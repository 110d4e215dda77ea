/*
 * Paints a stored picture at an adjustable opacity, asking for a repaint on each change.
 */
#include "ui/kit/fading_picture.h"

#include "ui/kit/decoration_accessible.h"

#include <QPainter>

FadingPicture::FadingPicture(QPixmap picture, QWidget* parent)
    : QWidget(parent)
    , m_picture(std::move(picture))
{
    DecorationAccessible::markAsDecoration(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FadingPicture::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

// A picture 200 pixels wide at a device pixel ratio of 2 gives a hint 100 wide.
QSize FadingPicture::sizeHint() const { return m_picture.deviceIndependentSize().toSize(); }

void FadingPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(QPoint(), m_picture);
}
