/*
 * Paints one line of coloured text cells with a last text pinned to the right edge, and reports a
 * left click on it. The constructor fixes the height and builds the spoken name from the cell
 * texts. The layout isn't stored: each paint measures the cells again from left to right, and the
 * enter and leave handlers only flip the flag that the wash depends on.
 */
#include "ui/attention/panel_row.h"

#include "ui/kit/fonts.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int rowHeight = 30;
constexpr double rowPad = 9;
constexpr double cellGap = 10;
constexpr double panelMinSpace = 10;

}

PanelRow::PanelRow(QList<Cell> cells, Cell trailing, QWidget* parent)
    : QWidget(parent)
    , m_cells(std::move(cells))
    , m_trailing(std::move(trailing))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(rowHeight);
    QStringList spoken;
    for (const Cell& cell : std::as_const(m_cells) + QList<Cell>{m_trailing}) {
        // An empty text would leave a double space in the joined name.
        if (!cell.text.isEmpty())
            spoken << cell.text;
    }
    setAccessibleName(spoken.join(u' '));
    tellAsButton(this);
    followTextSize(this);
}

QSize PanelRow::sizeHint() const { return QSize(200, rowHeight); }

QSize PanelRow::minimumSizeHint() const { return QSize(60, rowHeight); }

void PanelRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hover)
        Surfaces::fill(painter, QRectF(rect()), 6, Palette::white(0.06));
    const QFont font = TypeScale::body.font();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    const double trailingWidth = metrics.horizontalAdvance(m_trailing.text);
    // Cells must end here. With a width of 300 and an arrow 10 wide that is 300 - 9 - 10 - 10 =
    // 271.
    const double right = width() - rowPad - trailingWidth - panelMinSpace;
    double x = rowPad;
    for (const Cell& cell : m_cells) {
        // An empty cell without a width takes no gap either; an empty fixed column still holds its
        // place.
        if (cell.text.isEmpty() && !cell.width)
            continue;
        // Zero once the cells before have used up the line, so the width is never negative.
        const double room = std::max(0.0, (cell.width ? std::min(x + *cell.width, right) : right) - x);
        const QString shown = metrics.elidedText(cell.text, Qt::ElideRight, room);
        painter.setPen(cell.colour);
        painter.drawText(QPointF(x, baseline), shown);
        // A fixed column moves on by its full width, however short its text, so columns line up
        // from row to row.
        x += (cell.width ? *cell.width : metrics.horizontalAdvance(shown)) + cellGap;
    }
    painter.setPen(m_trailing.colour);
    painter.drawText(QPointF(width() - rowPad - trailingWidth, baseline), m_trailing.text);
}

void PanelRow::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void PanelRow::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

void PanelRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the pressed widget even when the pointer has left it, so moving away
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
