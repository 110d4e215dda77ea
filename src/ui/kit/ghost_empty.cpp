/*
 * Shows a drawn list skeleton with a heading and message below it. GhostEmpty lays out the parts
 * and holds the bar widths and the fade rule, which GhostBox reads while it sizes itself and
 * paints the rows. The row count is fixed at construction.
 */
#include "ui/kit/ghost_empty.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_block.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double ghostEmptyRowHeight = 36, ghostEmptyPadX = 16, ghostEmptyBarHeight = 8, ghostEmptyGap = 12;

}

GhostEmpty::GhostEmpty(const QString& title, const QString& message, int rows, QWidget* parent)
    : QWidget(parent)
{
    auto* column = bareColumn(this, 20);
    column->addWidget(new GhostBox(rows, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Spacing::snug);
    auto* heading = new KitLabel(title, {TypeScale::prompt.size, QFont::Normal, Palette::text}, this);
    heading->setAlignment(Qt::AlignHCenter);
    texts->addWidget(heading);
    texts->addWidget(new TextBlock(message, {TypeScale::body.font(), Palette::dim, 0, 0, Qt::AlignHCenter}, this));
    column->addLayout(texts);
}

// Rows 0 to 4 get 1, 0.78, 0.56, 0.34 and 0.12; row 5 would be −0.1 and is held at 0, so later
// rows take up room but can't be seen.
double GhostEmpty::rowOpacity(int row) { return std::max(0.0, 1 - 0.22 * row); }

// A negative count becomes 0, which keeps the height hint from going negative.
GhostBox::GhostBox(int rows, QWidget* parent)
    : QWidget(parent)
    , m_rows(std::max(0, rows))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Index 2 is the widest middle bar: 32 + 56 + 12 + 240 + 12 + 40 = 392 wide, and three rows are
// 108 high.
QSize GhostBox::sizeHint() const
{
    return {int(2 * ghostEmptyPadX + 56 + ghostEmptyGap + GhostEmpty::barWidths[2] + ghostEmptyGap + 40),
        int(m_rows * ghostEmptyRowHeight)};
}

void GhostBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor wash = Palette::white(0.07);
    for (int i = 0; i < m_rows; ++i) {
        const double top = i * ghostEmptyRowHeight;
        const double barTop = top + (ghostEmptyRowHeight - ghostEmptyBarHeight) / 2;
        painter.setOpacity(GhostEmpty::rowOpacity(i));
        Surfaces::fill(painter, QRectF(ghostEmptyPadX, barTop, 56, ghostEmptyBarHeight), 4, wash);
        painter.setOpacity(GhostEmpty::rowOpacity(i) * 0.8);
        Surfaces::fill(painter,
            QRectF(ghostEmptyPadX + 56 + ghostEmptyGap, barTop, GhostEmpty::barWidths[std::size_t(i % 4)],
                ghostEmptyBarHeight),
            4, wash);
        painter.setOpacity(GhostEmpty::rowOpacity(i) * 0.6);
        Surfaces::fill(painter, QRectF(width() - ghostEmptyPadX - 40, barTop, 40, ghostEmptyBarHeight), 4, wash);
        painter.setOpacity(GhostEmpty::rowOpacity(i));
        // The last row gets no line, as the box's outline closes it.
        if (i < m_rows - 1)
            painter.fillRect(
                QRectF(0, top + ghostEmptyRowHeight - 1, width(), 1), Palette::faded(Palette::border, 0.5));
    }
    // Without this the outline would take the last row's opacity.
    painter.setOpacity(1);
    Surfaces::outline(painter, rect(), 10, Palette::border);
}
