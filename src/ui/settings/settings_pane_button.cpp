/*
 * Draws one sidebar entry by hand from a single set of values: a key cap at the left, the title
 * after it, and the subtitle flush right in whatever width is left over. setValues replaces the
 * whole set and asks for a repaint, and painting, sizing and clicks then read from that set. The
 * callback runs when the left button is let go, not when it goes down.
 */
#include "ui/settings/settings_pane_button.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double leading = 12;
constexpr double trailing = 10;
constexpr double cap = 18;
constexpr double buttonGap = 12;

}

SettingsPaneButton::SettingsPaneButton(Values values, QWidget* parent)
    : PlainButton(0, 0, 36, parent)
{
    setObjectName(QStringLiteral("settingsPane"));
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setValues(std::move(values));
    setFixedHeight(36);
    setCursor(Qt::PointingHandCursor);
    followTextSize(this);
}

void SettingsPaneButton::setValues(Values values)
{
    m_values = std::move(values);
    setText(m_values.title);
    setAccessibleDescription(m_values.subtitle);
    setSelected(m_values.chosen);
    update();
}

QSize SettingsPaneButton::sizeHint() const
{
    // The subtitle isn't counted, since it is the part that gives way; the 8 is the gap paintEvent
    // keeps before it.
    const double title = QFontMetricsF(TypeScale::primary.font()).horizontalAdvance(m_values.title);
    return {int(std::ceil(leading + cap + buttonGap + title + 8 + trailing)), 36};
}

void SettingsPaneButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool chosen = m_values.chosen;
    Surfaces::rowSelection(painter, QRectF(rect()), chosen);
    const QRectF capRect(leading, (height() - cap) / 2, cap, cap);
    Surfaces::fill(painter, capRect, 4, Palette::white(chosen ? 0.08 : 0.05));
    painter.setFont(TypeScale::badge.font(QFont::Medium));
    painter.setPen(chosen ? Palette::dim : Palette::faint);
    painter.drawText(capRect, Qt::AlignCenter, QString::number(m_values.key));

    const QFont font = TypeScale::primary.font();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    // The title starts at 12 + 18 + 12 = 42.
    const double titleLeft = capRect.right() + buttonGap;
    const double titleWidth = metrics.horizontalAdvance(m_values.title);
    painter.setPen(chosen ? Palette::bright : Palette::soft);
    painter.drawText(QRectF(titleLeft, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_values.title);

    // A width of 240 and a title 60 wide leave 240 - 10 - (42 + 60 + 8) = 120; with nothing left
    // the subtitle is dropped.
    const double room = width() - trailing - (titleLeft + titleWidth + 8);
    if (room <= 0)
        return;
    const QString subtitle = metrics.elidedText(m_values.subtitle, Qt::ElideRight, room);
    painter.setPen(Palette::faint);
    painter.drawText(QRectF(width() - trailing - room, 0, room, height()), Qt::AlignVCenter | Qt::AlignRight, subtitle);
}

// Accepting the press is what brings the matching release to this widget.
void SettingsPaneButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

void SettingsPaneButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside cancels the click; an empty callback is skipped, as calling it would
    // throw.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_values.choose)
        m_values.choose();
}
