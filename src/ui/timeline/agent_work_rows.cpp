/*
 * Paints a list of marked, coloured text rows and works out their height in the same pass.
 * setRows() stores the rows and asks for a new geometry and a repaint; Qt then calls
 * heightForWidth() or sizeHint(), and paintEvent(). These end in layoutRows(), which measures
 * without a painter and draws with one, so the height and the picture agree as long as line
 * breaking does not depend on the painter. No layout is kept between calls.
 */
#include "ui/timeline/agent_work_rows.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/type_scale.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr double textSize = TypeScale::body.size;
constexpr double markColumn = 24;
constexpr double rowGap = 5;
constexpr double countGap = 10;
constexpr int foldedLines = 1;
constexpr int unfoldedLines = 4;

QString addedText(const std::pair<qint64, qint64>& counts) { return u'+' + QString::number(counts.first); }

QString removedText(const std::pair<qint64, qint64>& counts) { return QChar(0x2212) + QString::number(counts.second); }

}

AgentWorkRows::AgentWorkRows(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("agent-work-rows"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AgentWorkRows::setRows(QList<AgentWorkLook::Row> rows, bool expanded)
{
    m_rows = std::move(rows);
    m_expanded = expanded;
    updateGeometry();
    update();
}

int AgentWorkRows::heightForWidth(int width) const
{
    return int(std::ceil(layoutRows(width, nullptr))) + contentsMargins().top();
}

QSize AgentWorkRows::sizeHint() const
{
    // A widget not laid out yet can be very narrow, which would wrap the text into a tall column,
    // so the hint measures at no less than 200.
    const int width = std::max(200, this->width());
    return {width, heightForWidth(width)};
}

void AgentWorkRows::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.translate(0, contentsMargins().top());
    layoutRows(width(), &painter);
}

double AgentWorkRows::layoutRows(double width, QPainter* painter) const
{
    const QFont font = monoFont(textSize);
    const QFontMetricsF metrics(font);
    const int maxLines = m_expanded ? unfoldedLines : foldedLines;
    double y = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const AgentWorkLook::Row& row = m_rows[i];
        if (i > 0)
            y += rowGap;
        QString text;
        QList<QTextLayout::FormatRange> formats;
        for (const AgentWorkLook::Piece& piece : row.pieces) {
            QTextCharFormat format;
            format.setForeground(piece.colour);
            // A range starts where the text stood before the piece is appended: "Read " and
            // "main.cpp" give 5 characters from 0 and 8 from 5. The loop below swaps characters
            // one for one, so these offsets stay right.
            formats.append({int(text.size()), int(piece.text.size()), format});
            text += piece.text;
        }
        // Line breaks of the text show as spaces: a row is its own lines only.
        for (QChar& c : text) {
            if (c == u'\n' || c == u'\r' || c == u'\t')
                c = u' ';
        }
        const double counts = row.counts ? 2 * countGap + metrics.horizontalAdvance(addedText(*row.counts))
                + metrics.horizontalAdvance(removedText(*row.counts))
                                         : 0;
        // The counts' room is taken off all lines of the row, though they stand on the first. At a
        // width of 300 with both counts 20 wide, counts is 60 and the text gets 300 - 24 - 60 =
        // 216. The floor of 20 keeps a narrow widget from giving the layout a zero or negative
        // width.
        const double textWidth = std::max(20.0, width - markColumn - counts);
        QTextLayout layout(text, font);
        layout.setFormats(formats);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        bool cut = false;
        double lineY = 0;
        double firstWidth = 0;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // Only asking for one line more shows whether text is left: unfolded, a fifth valid
            // line sets cut while lines stays 4, so the height counts the shown lines alone.
            if (lines == maxLines) {
                // The line that tells the text goes on is laid out below the
                // rows shown, where the clips leave it out; unplaced, it would
                // be drawn over the first line.
                line.setLineWidth(textWidth);
                line.setPosition(QPointF(0, lineY));
                cut = true;
                break;
            }
            line.setLineWidth(textWidth);
            line.setPosition(QPointF(0, lineY));
            if (lines == 0)
                firstWidth = line.naturalTextWidth();
            lineY += metrics.lineSpacing();
            ++lines;
        }
        layout.endLayout();
        const double height = std::max(1, lines) * metrics.lineSpacing();
        if (painter) {
            painter->setFont(font);
            painter->setPen(Palette::faint);
            painter->drawText(QPointF(0, y + metrics.ascent()), row.mark);
            if (cut) {
                // The last line shown gives room for "…" at its end.
                const double ellipsis = metrics.horizontalAdvance(QStringLiteral("\u2026"));
                QTextLine last = layout.lineAt(lines - 1);
                painter->save();
                // The layout is drawn once for this last line, clipped short of the ellipsis, and
                // again below for the lines above it at full width.
                painter->setClipRect(QRectF(markColumn, y + last.y(), textWidth - ellipsis, metrics.lineSpacing()));
                layout.draw(painter, QPointF(markColumn, y));
                painter->restore();
                painter->setPen(Palette::faint);
                // A short last line has its "…" right behind it, a full one at the clip's edge:
                // with 216 of room and an ellipsis of 8, text 150 wide puts it at 174, text 214
                // wide at 24 + 208 = 232.
                painter->drawText(QPointF(markColumn + std::min(last.naturalTextWidth(), textWidth - ellipsis),
                                      y + last.y() + metrics.ascent()),
                    QStringLiteral("\u2026"));
                if (lines > 1) {
                    painter->save();
                    painter->setClipRect(QRectF(markColumn, y, textWidth, last.y()));
                    layout.draw(painter, QPointF(markColumn, y));
                    painter->restore();
                }
            } else {
                layout.draw(painter, QPointF(markColumn, y));
            }
            if (row.counts) {
                // With a text width of 216 and counts 20 wide, a full first line puts the added
                // count at 250 to 270 and the removed one at 280 to 300, the widget's edge.
                double x = markColumn + std::min(textWidth, firstWidth) + countGap;
                painter->setPen(Palette::success);
                painter->drawText(QPointF(x, y + metrics.ascent()), addedText(*row.counts));
                x += metrics.horizontalAdvance(addedText(*row.counts)) + countGap;
                painter->setPen(Palette::danger);
                painter->drawText(QPointF(x, y + metrics.ascent()), removedText(*row.counts));
            }
        }
        y += height;
    }
    return y;
}
