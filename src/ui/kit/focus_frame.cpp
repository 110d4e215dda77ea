/*
 * Paints a rounded wash with a focus-dependent outline, either straight into a widget's painter or
 * as a frame widget that watches a field's focus events.
 */
#include "ui/kit/focus_frame.h"

#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QEvent>
#include <QPainter>

FocusFrameLook formFieldLook()
{
    return {.radius = 6, .fill = Palette::white(0.035), .outline = Qt::transparent, .litOutline = Palette::white(0.2)};
}

void paintFocusFrame(QPainter& painter, const QRect& rect, const FocusFrameLook& look, bool focused)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // A rect 100 wide gives a frame from 0.5 to 99.5, so a line one point wide stays whole inside
    // the widget.
    const QRectF frame = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    Surfaces::fill(painter, frame, look.radius, look.fill);
    const QColor outline = focused ? look.litOutline : look.outline;
    if (outline.alpha() > 0)
        Surfaces::outline(painter, frame, look.radius, outline);
}

FocusFrame::FocusFrame(QWidget* field, FocusFrameLook look, QWidget* parent)
    : QWidget(parent)
    , m_field(field)
    , m_look(look)
{
    field->installEventFilter(this);
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The update only schedules a paint, so paintEvent reads hasFocus after the change has taken
    // effect.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return QWidget::eventFilter(watched, event);
}

void FocusFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFocusFrame(painter, rect(), m_look, m_field->hasFocus());
}
