/*
 * Paints a command as a key cap, a label and a detail at the right end, a little lighter while the
 * pointer is over it. The label keeps its full width and the detail is elided into what detailRoom
 * leaves. The size hints repeat the sums used for painting, so a changed gap has to be changed in
 * both. Clicks are not handled here.
 */
#include "ui/shell/command_row.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double padding = Spacing::roomy;
constexpr double cap = 18;
constexpr double spacing = 10;
constexpr double minimumGap = 12;

// The label starts 18 + 10 = 28 points after the padding.
double labelLeft() { return padding + cap + spacing; }

}

CommandRow::CommandRow(QString key, QString label, QString detail, QWidget* parent)
    : QWidget(parent)
    , m_key(std::move(key))
    , m_label(std::move(label))
    , m_detail(std::move(detail))
{
    setFixedHeight(30);
    setAttribute(Qt::WA_Hover);
    followTextSize(this);
}

QString CommandRow::shownDetail() const
{
    // The room can be negative in a narrow row, so it is raised to zero before eliding.
    return QFontMetricsF(TypeScale::detail.font()).elidedText(m_detail, Qt::ElideRight, std::max(detailRoom(), 0.0));
}

double CommandRow::detailRoom() const
{
    const double label = QFontMetricsF(TypeScale::detail.font()).horizontalAdvance(m_label);
    // Label and detail stay 10 + 12 + 10 = 32 apart. A row 400 wide with a label of 100 leaves 400
    // - 28 - 100 - 32 = 240, less the padding at both ends.
    return width() - padding - (labelLeft() + label + spacing + minimumGap + spacing);
}

QSize CommandRow::sizeHint() const
{
    const QFontMetricsF metrics(TypeScale::detail.font());
    // The same 32 between the texts as in detailRoom, so at this width the detail has room for all
    // of its text.
    const double width = labelLeft() + metrics.horizontalAdvance(m_label) + 2 * spacing + minimumGap
        + metrics.horizontalAdvance(m_detail) + padding;
    return {int(std::ceil(width)), 30};
}

QSize CommandRow::minimumSizeHint() const
{
    // The detail is left out: at this width the label is still whole and the detail's room is down
    // to about nothing.
    const double width = labelLeft() + QFontMetricsF(TypeScale::detail.font()).horizontalAdvance(m_label) + 2 * spacing
        + minimumGap + padding;
    return {int(std::ceil(width)), 30};
}

void CommandRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Surfaces::fill(painter, rect(), 7, Palette::white(m_hover ? 0.05 : 0.02));

    // In a row 30 high the cap starts at (30 - 18) / 2 = 6.
    const QRectF capRect(padding, (height() - cap) / 2, cap, cap);
    Surfaces::fill(painter, capRect, 4, Palette::white(0.05));
    painter.setFont(TypeScale::badge.font(QFont::Medium));
    painter.setPen(m_hover ? Palette::bright : Palette::dim);
    painter.drawText(capRect, Qt::AlignCenter, m_key);

    painter.setFont(TypeScale::detail.font());
    painter.setPen(m_hover ? Palette::text : Palette::soft);
    const double label = QFontMetricsF(painter.font()).horizontalAdvance(m_label);
    // The extra point is slack for rounding, as drawText clips to its rectangle.
    painter.drawText(QRectF(labelLeft(), 0, label + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);

    painter.setPen(Palette::faint);
    const double room = std::max(detailRoom(), 0.0);
    // The rectangle ends at the right padding and the text is aligned right, so a short detail
    // still sits at the row's end.
    painter.drawText(
        QRectF(width() - padding - room, 0, room, height()), Qt::AlignVCenter | Qt::AlignRight, shownDetail());
}

void CommandRow::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    // The fill and the pens are chosen from m_hover while painting, so the flag shows only after a
    // repaint.
    update();
    QWidget::enterEvent(event);
}

void CommandRow::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QWidget::leaveEvent(event);
}
