/*
 * Numbers the rows of all files in a diff as one run of lines, so a single selection can cross
 * from file to file. A reset has to come before the other lookups, which read the row bases it
 * made and expect the same model.
 */
#include "ui/diff/diff_code_selection.h"

#include "ui/diff/diff_line_row.h"
#include "ui/diff/diff_metrics.h"

#include <algorithm>

void DiffCodeSelection::reset(const DiffViewModel& model)
{
    m_selection.clear();
    m_rowBase.clear();
    int rows = 0;
    for (const DiffFileBlock& block : model.blocks) {
        m_rowBase.append(rows);
        rows += int(block.rows.size());
    }
}

std::optional<TextSpot> DiffCodeSelection::spotAt(
    const QPointF& point, const DiffLayout& layout, const DiffViewModel& model, double width) const
{
    const int index = layout.itemAt(point.y());
    if (index < 0)
        return std::nullopt;
    const DiffLayoutItem& item = layout.items()[index];
    // The part of an item below its code line is no code, so a point there gives no spot.
    if (item.kind != DiffLayoutItem::Kind::line || point.y() >= item.top + item.lineHeight())
        return std::nullopt;
    const DiffLine& line = model.blocks[item.block].rows[item.row];
    const qsizetype column = codeColumnAt(item.rect(width), line, layout, point).value_or(0);
    return TextSpot{m_rowBase[item.block] + item.row, column};
}

std::optional<std::pair<qsizetype, qsizetype>> DiffCodeSelection::columnsOf(int block, int row, qsizetype length) const
{
    return m_selection.columnsOf(m_rowBase[block] + row, length);
}

QString DiffCodeSelection::text(const DiffViewModel& model) const
{
    return m_selection.text([&](int line) {
        // The block holding the line: the last whose first row is not after it.
        const auto after = std::upper_bound(m_rowBase.cbegin(), m_rowBase.cend(), line);
        const int block = int(after - m_rowBase.cbegin()) - 1;
        if (block < 0)
            return QString();
        const QList<DiffLine>& rows = model.blocks[block].rows;
        const int row = line - m_rowBase[block];
        if (row >= rows.size() || rows[row].kind == DiffKind::hunk)
            return QString();
        return shownCode(rows[row].text);
    });
}

void DiffCodeSelection::start(TextSpot spot)
{
    m_selection.start(spot);
    m_dragging = true;
}
