/*
 * Turns each table cell into its own InlineLayout and places these on a grid. layout() settles the
 * column widths, wraps the cells and records each row's top and height; draw(), linkAt() and
 * texts() only read those results, so it has to run first and again whenever the width changes.
 * Positions are relative to the table's top left, and callers add or subtract their own origin.
 */
#include "ui/markdown/markdown_table_view.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double cellSide = 14;
constexpr double cellTopBottom = 9;
constexpr double cellSize = TypeScale::primary.size;
constexpr double cellLineSpacing = 3;
constexpr double radius = 8;

}

MarkdownTableView::MarkdownTableView(const MarkdownTable& table, const Inline& inlinePass)
    : m_table(table)
{
    const qsizetype columns = table.header.size();
    // The inline pass is called only here, during construction, so the function need not outlive
    // it. Looping over the header's columns gives each row the same number of cells, which keeps
    // column indexes valid in layout().
    const auto row = [&](const QStringList& texts, bool header) {
        Row made;
        for (qsizetype i = 0; i < columns; ++i) {
            const QString text = i < texts.size() ? texts.at(i) : QString();
            made.cells.push_back(Cell{
                std::make_unique<InlineLayout>(inlinePass(text),
                    monoFont(cellSize, header ? QFont::Medium : QFont::Normal),
                    header ? Palette::bright : Palette::soft, cellLineSpacing, table.align.value(i, Qt::AlignLeft)),
                {}});
        }
        m_rows.push_back(std::move(made));
    };
    row(table.header, true);
    for (const QStringList& body : table.rows)
        row(body, false);
}

QList<double> MarkdownTableView::widths(double width) const
{
    const double em = QFontMetricsF(monoFont(cellSize, QFont::Medium)).horizontalAdvance(u'M');
    return MarkdownTable::columnWidths(int(m_table.header.size()), m_table.longest, m_table.longestWord, width, em);
}

double MarkdownTableView::layout(double width)
{
    m_width = width > 0 ? width : fallbackWidth;
    const QList<double> columns = widths(m_width);
    double top = 0;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        Row& row = m_rows[r];
        // Leaves room for the dividing line, which draw() paints at the row's top minus 1. Two
        // rows 36 high start at 0 and 37, for a total of 73.
        if (r > 0)
            top += 1;
        row.top = top;
        row.height = 0;
        double x = 0;
        for (size_t i = 0; i < row.cells.size(); ++i) {
            const double column = columns.value(qsizetype(i), 0);
            Cell& cell = row.cells[i];
            // A column of 100 leaves 100 - 2 * 14 = 72 for the text; a column narrower than its
            // padding still gets 1.
            const double textHeight = cell.text->layout(std::max(1.0, column - 2 * cellSide));
            cell.at = QPointF(x + cellSide, top + cellTopBottom);
            // The tallest cell sets the height of the whole row.
            row.height = std::max(row.height, textHeight + 2 * cellTopBottom);
            x += column;
        }
        top += row.height;
    }
    m_height = top;
    return m_height;
}

void MarkdownTableView::draw(QPainter& painter, QPointF topLeft) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(topLeft, QSizeF(m_width, m_height));
    QPainterPath clip;
    clip.addRoundedRect(frame, radius, radius);
    // The clip keeps the square fills below from showing outside the rounded corners.
    painter.setClipPath(clip);
    painter.fillRect(frame, Palette::white(0.015));
    if (!m_rows.empty())
        painter.fillRect(QRectF(topLeft, QSizeF(m_width, m_rows.front().height)), Palette::white(0.035));
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const Row& row = m_rows[r];
        if (r > 0)
            painter.fillRect(QRectF(topLeft + QPointF(0, row.top - 1), QSizeF(m_width, 1)), Palette::white(0.06));
        for (const Cell& cell : row.cells)
            cell.text->draw(painter, topLeft + cell.at);
    }
    // The border is drawn without the clip, which would otherwise cut into its outer edge at the
    // corners.
    painter.setClipping(false);
    painter.setPen(QPen(Palette::white(0.07), 1));
    painter.setBrush(Qt::NoBrush);
    // Moving in by half the pen's width keeps the whole stroke inside the frame.
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

QString MarkdownTableView::linkAt(QPointF point) const
{
    for (const Row& row : m_rows) {
        // The dividing line between two rows belongs to neither, so a point on it finds no link.
        if (point.y() < row.top || point.y() >= row.top + row.height)
            continue;
        for (const Cell& cell : row.cells) {
            // Each cell expects a point relative to its own top left and gives an empty address
            // for one outside its text, so the cells of the row can simply be tried in turn.
            const QString link = cell.text->linkAt(point - cell.at);
            if (!link.isEmpty())
                return link;
        }
    }
    return {};
}

QList<MarkdownTableView::CellText> MarkdownTableView::texts() const
{
    QList<CellText> texts;
    // The pointers still belong to the table and must not outlive it; the positions hold only
    // until the next layout().
    for (const Row& row : m_rows)
        for (size_t i = 0; i < row.cells.size(); ++i)
            texts.append({row.cells[i].text.get(), row.cells[i].at, i == 0});
    return texts;
}
