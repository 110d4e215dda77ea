/*
 * Draws a label and a key cap on a rounded fill and runs the given action when pressed. Label and
 * readiness come from the owner through the setters; readiness changes only the colours and
 * doesn't hold back the action.
 */
#include "ui/missions/send_pill.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

const QString keyCap = QStringLiteral("⌘↩");
constexpr double sides = 11;
constexpr double gap = 7;

}

// The action must not be empty: click and the mouse handler call it without a check.
SendPill::SendPill(QString label, bool ready, QColor colour, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , m_label(std::move(label))
    , m_ready(ready)
    , m_colour(std::move(colour))
    , m_action(std::move(action))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_label);
    followTextSize(this);
}

void SendPill::setLabel(const QString& label)
{
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(label);
    // The size policy is fixed, so a new label changes the width only if the layout asks sizeHint
    // again.
    updateGeometry();
    update();
}

void SendPill::setReady(bool ready)
{
    if (ready == m_ready)
        return;
    m_ready = ready;
    update();
}

QSize SendPill::sizeHint() const
{
    const QFontMetricsF metrics(monoFont(12, QFont::Medium));
    // Rounded up so no fraction is cut from the gap: a label of 40.2 and a cap of 14.4 give 40.2 +
    // 7 + 14.4 + 22 = 83.6, so 84.
    return {int(std::ceil(metrics.horizontalAdvance(m_label) + gap + metrics.horizontalAdvance(keyCap) + 2 * sides)),
            28};
}

void SendPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    Surfaces::fill(painter, frame, 7, m_ready ? m_colour : Palette::white(0.07));
    const QColor ink = m_ready ? Palette::ink : Palette::dim;
    // Must stay the font sizeHint measures with, or label and cap no longer fit the width.
    const QFont font = monoFont(12, QFont::Medium);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(ink);
    // Both texts share this rectangle, one at each edge; the gap between them comes only from the
    // width sizeHint asked for.
    const QRectF text = frame.adjusted(sides, 0, -sides, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, m_label);
    painter.setPen(Palette::faded(ink, 0.55));
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignRight, keyCap);
}

void SendPill::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts on release, so a press can be called off by dragging out of the pill before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_action();
}
