/*
 * Paints a two-line row by hand: mark and title above, coloured parts below, and a chevron at the
 * trailing edge. Content is fixed at construction and also supplies the accessible name, so the
 * only thing that changes later is the chevron's direction, through setDown. sizeHint adds up the
 * same paddings and font heights that paintEvent steps through, and the two must be changed
 * together. The row does nothing on a click but emit a signal.
 */
#include "ui/attention/attention_row.h"

#include "ui/kit/fonts.h"
#include "ui/kit/icons.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr double rowPadX = Spacing::loose;
constexpr double padY = Spacing::base;
constexpr double markGap = 8;
constexpr double lineGap = 3;
constexpr double partGap = 10;
constexpr double chevronSide = 8;
constexpr double chevronBox = 16;
constexpr double minSpace = 6;
constexpr qsizetype longName = 19;

// The mark's column: 14/13 of the 13-point text size, in points.
double markColumn() { return TypeScale::primary.font().pointSizeF() * 96.0 / 72.0 * 14.0 / 13.0; }

}

// "extraordinary-repository" (24 characters) becomes "extraordin…ository". A shortened name has 10
// + 1 + 7 = 18 characters, the same as the longest name left whole.
QString stripName(const QString& shortName)
{
    if (shortName.size() < longName)
        return shortName;
    return shortName.left(10) + u'…' + shortName.right(7);
}

AttentionRow::AttentionRow(Content content, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QStringList spoken{m_content.title};
    for (const Part& part : std::as_const(m_content.parts)) {
        // Empty parts are skipped here as they are in paintEvent, so no stray comma is spoken.
        if (!part.text.isEmpty())
            spoken << part.text;
    }
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    followTextSize(this);
}

void AttentionRow::setDown(bool down)
{
    if (down == m_down)
        return;
    m_down = down;
    update();
}

QSize AttentionRow::sizeHint() const
{
    const double height = padY + QFontMetricsF(TypeScale::primary.font()).height() + lineGap
        + QFontMetricsF(TypeScale::detail.font()).height() + padY;
    return QSize(300, int(std::ceil(height)));
}

QSize AttentionRow::minimumSizeHint() const { return QSize(120, sizeHint().height()); }

void AttentionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont titleFont = TypeScale::primary.font();
    const QFont partFont = TypeScale::detail.font();
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF partMetrics(partFont);
    const double column = markColumn();
    const double textLeft = rowPadX + column + markGap;
    const double textRight = width() - rowPadX - chevronBox - minSpace;
    const double top = padY;

    painter.setFont(titleFont);
    painter.setPen(Palette::danger);
    painter.drawText(QPointF(rowPadX, top + titleMetrics.ascent()), m_content.mark);
    painter.setPen(Palette::soft);
    painter.drawText(QPointF(textLeft, top + titleMetrics.ascent()),
        titleMetrics.elidedText(m_content.title, Qt::ElideRight, std::max(0.0, textRight - textLeft)));

    painter.setFont(partFont);
    const double partsTop = top + titleMetrics.height() + lineGap;
    double x = textLeft;
    for (const Part& part : m_content.parts) {
        if (part.text.isEmpty())
            continue;
        // A part that doesn't truncate is drawn whole even past textRight. The part after it then
        // gets a room of 0, not a negative width.
        const double room = std::max(0.0, textRight - x);
        const QString shown = part.truncates ? partMetrics.elidedText(part.text, Qt::ElideRight, room) : part.text;
        painter.setPen(part.colour);
        painter.drawText(QPointF(x, partsTop + partMetrics.ascent()), shown);
        // Advances by the text as drawn, so a part that was cut doesn't leave a hole before the
        // next one.
        x += partMetrics.horizontalAdvance(shown) + partGap;
    }

    const QRectF chevron(
        width() - rowPadX - chevronBox, top + (titleMetrics.height() - chevronBox) / 2, chevronBox, chevronBox);
    // Moving the origin to the chevron's centre makes the rotation turn it in place; 90 degrees
    // clockwise takes it from right to down.
    painter.save();
    painter.translate(chevron.center());
    if (m_down)
        painter.rotate(90);
    Icons::paint(painter, QRectF(-chevronBox / 2, -chevronBox / 2, chevronBox, chevronBox),
        QStringLiteral("chevron.right"), chevronSide, Palette::faint, QFont::Bold);
    painter.restore();
}

void AttentionRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the row cancels the click, as with an ordinary button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
