/*
 * Places a diff from top to bottom as one sorted list of items, with a block per file that marks
 * its slice of that list. `build` carries a running y through the index, headers and rows, and the
 * lookups then search the result. Block ids serve as positions in the lists here, so they must run
 * from 0 in model order. The layout keeps a pointer to the model and reads paths and anchors
 * through it, so the model must outlive it unchanged.
 */
#include "ui/diff/diff_layout.h"

#include "ui/diff/diff_line_row.h"
#include "ui/kit/spacing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double panelBottomPadding = Spacing::base;

}

// Five files give 32 + 12 = 44 in the strip form; as a panel they take 34 + 5 * 26 = 164 plus the
// bottom padding and the gap.
double diffIndexHeight(int files, bool rowsFirst)
{
    if (files < DiffLayout::indexFiles)
        return 0;
    if (rowsFirst)
        return DiffLayout::stripHeight + DiffLayout::indexGap;
    return DiffLayout::panelHeadingHeight + files * DiffLayout::panelRowHeight + panelBottomPadding
        + DiffLayout::indexGap;
}

DiffLayout DiffLayout::build(const Inputs& in)
{
    DiffLayout layout;
    layout.m_model = in.model;
    layout.m_metrics = in.metrics;
    layout.m_width = in.width;
    layout.m_charsPerLine = DiffRowMeasures::forWidth(in.metrics, in.width).charsPerLine;

    const DiffViewModel& model = *in.model;
    QList<bool> folded;
    folded.reserve(model.blocks.size());
    for (const DiffFileBlock& block : model.blocks) {
        const bool isFolded = in.state->isFolded(block, model, in.rowsFirst);
        folded.append(isFolded);
        // Counted whether folded or not, so folding a file doesn't change what `lazyRows` says of
        // it.
        layout.m_blockRows.append(int(block.rows.size()));
        if (!block.path.isEmpty())
            ++layout.m_namedBlocks;
    }
    layout.m_visibleRows = visibleRows(model, *in.state, in.rowsFirst);

    double y = 0;
    const double indexHeight = diffIndexHeight(layout.m_namedBlocks, in.rowsFirst);
    if (indexHeight > 0) {
        layout.m_items.append(DiffLayoutItem{DiffLayoutItem::Kind::index, -1, -1, 0, indexHeight, 0});
        y = indexHeight;
    }

    const double headerHeight = in.rowsFirst ? quietHeaderHeight : buttonHeaderHeight;
    for (const DiffFileBlock& block : model.blocks) {
        DiffLayoutBlock placed;
        placed.block = block.id;
        placed.top = y;
        placed.folded = folded[block.id];
        // A share from a running fold wins over the fold state; without one the file is wholly
        // open or shut. The clamp keeps the heights below from going negative or past the full
        // rows.
        placed.reveal = std::clamp(in.reveal.value(block.id, placed.folded ? 0.0 : 1.0), 0.0, 1.0);
        placed.firstItem = int(layout.m_items.size());
        if (!block.path.isEmpty()) {
            layout.m_items.append(DiffLayoutItem{DiffLayoutItem::Kind::header, block.id, -1, y, headerHeight, 0});
            y += headerHeight;
        }
        if (placed.reveal > 0) {
            const double rowsTop = y;
            const QStringList& anchors = model.rowAnchors[block.id];
            for (int i = 0; i < block.rows.size(); ++i) {
                const DiffLine& row = block.rows[i];
                if (row.kind == DiffKind::hunk) {
                    layout.m_items.append(DiffLayoutItem{DiffLayoutItem::Kind::hunk, block.id, i, y, hunkHeight, 0});
                    y += hunkHeight;
                    continue;
                }
                const double line = DiffRowMeasures{in.metrics, layout.m_charsPerLine}.height(row);
                // Without a callback no row has a note area, and a negative answer counts as 0, so
                // tops never run backwards.
                const double note = in.noteHeight ? std::max(0.0, in.noteHeight(anchors[i], block.id, in.width)) : 0;
                layout.m_items.append(DiffLayoutItem{DiffLayoutItem::Kind::line, block.id, i, y, line + note, note});
                y += line + note;
            }
            if (placed.reveal < 1) {
                // All rows are laid out at full height first, then cut. With rows 400 high and a
                // share of 0.25, those starting at 100 or lower go and the next file starts 100
                // below the header; the last row kept may reach past that point. The header is
                // never dropped.
                const double shown = rowsTop + (y - rowsTop) * placed.reveal;
                while (layout.m_items.size() > placed.firstItem
                    && layout.m_items.last().kind != DiffLayoutItem::Kind::header && layout.m_items.last().top >= shown)
                    layout.m_items.removeLast();
                y = shown;
            }
            // The gap grows with the share, so the files below don't jump when a fold begins or
            // ends.
            y += blockGap * placed.reveal;
        }
        placed.bottom = y;
        placed.endItem = int(layout.m_items.size());
        layout.m_blocks.append(placed);
    }
    layout.m_height = y;
    return layout;
}

int DiffLayout::visibleRows(const DiffViewModel& model, const DiffViewState& state, bool rowsFirst)
{
    int rows = 0;
    for (const DiffFileBlock& block : model.blocks) {
        // With `rowsFirst`, rows of folded files count too.
        if (rowsFirst || !state.isFolded(block, model, rowsFirst))
            rows += int(block.rows.size());
    }
    return rows;
}

bool DiffLayout::lazyRows(int block) const
{
    return block >= 0 && block < m_blockRows.size() && m_blockRows[block] > lazyFileRows;
}

// Two binary searches, which need the items in order from top to bottom. An item that only touches
// an edge stays out: with items at 0 to 24 and 24 to 48, asking for 24 to 30 gives {1, 2}. An
// empty result has both ends equal.
std::pair<int, int> DiffLayout::range(double top, double bottom) const
{
    const auto byBottom = [](const DiffLayoutItem& item, double y) { return item.bottom() <= y; };
    const auto first = std::lower_bound(m_items.begin(), m_items.end(), top, byBottom);
    const auto byTop = [](double y, const DiffLayoutItem& item) { return y <= item.top; };
    const auto end = std::upper_bound(first, m_items.end(), bottom, byTop);
    return {int(first - m_items.begin()), int(end - m_items.begin())};
}

int DiffLayout::itemAt(double y) const
{
    // A thin strip stands in for the point, as a range of no height would miss an item starting
    // exactly at y.
    const auto [first, end] = range(y, y + 0.5);
    return first < end ? first : -1;
}

int DiffLayout::find(DiffLayoutItem::Kind kind, int block, int row) const
{
    if (kind == DiffLayoutItem::Kind::index)
        return !m_items.isEmpty() && m_items.first().kind == kind ? 0 : -1;
    if (block < 0 || block >= m_blocks.size())
        return -1;
    // A file's rows follow its header one item each.
    const int first = m_blocks[block].firstItem;
    const bool header = first < m_blocks[block].endItem && m_items[first].kind == DiffLayoutItem::Kind::header;
    // Works out where the item should be from the row number and checks the guess before trusting
    // it; the scan below is the fallback. Headers carry row -1, so they are found only when asked
    // for with -1.
    const int at = kind == DiffLayoutItem::Kind::header ? first : first + (header ? 1 : 0) + row;
    if (at >= first && at < m_blocks[block].endItem && m_items[at].kind == kind && m_items[at].row == row)
        return at;
    for (int i = first; i < m_blocks[block].endItem; ++i) {
        if (m_items[i].kind == kind && m_items[i].row == row)
            return i;
    }
    return -1;
}

bool DiffLayout::setNote(int index, double note)
{
    if (index < 0 || index >= m_items.size())
        return false;
    DiffLayoutItem& item = m_items[index];
    // While a fold moves, the rows have been cut and the file's bottom scaled, so shifting by a
    // note's difference would not match a fresh build.
    if (item.kind != DiffLayoutItem::Kind::line || m_blocks[item.block].reveal < 1)
        return false;
    // `lineHeight()` is height less the old note, so it must be read before either field changes.
    // A line of 20 with a note of 30 that becomes 50 goes from 50 to 70, and everything below
    // moves by 20.
    const double height = item.lineHeight() + note;
    const double shift = height - item.height;
    item.height = height;
    item.note = note;
    if (shift == 0)
        return true;
    for (auto it = m_items.begin() + index + 1; it != m_items.end(); ++it)
        it->top += shift;
    m_blocks[item.block].bottom += shift;
    for (auto it = m_blocks.begin() + item.block + 1; it != m_blocks.end(); ++it) {
        it->top += shift;
        it->bottom += shift;
    }
    m_height += shift;
    return true;
}

std::optional<double> DiffLayout::topOf(const QString& scrollId) const
{
    const auto blockOf = [this](const QString& path) -> const DiffLayoutBlock* {
        for (const DiffLayoutBlock& b : m_blocks) {
            if (m_model->blocks[b.block].path == path)
                return &b;
        }
        return nullptr;
    };
    if (scrollId.startsWith(QLatin1String("file:"))) {
        const DiffLayoutBlock* b = blockOf(scrollId.mid(5));
        return b ? std::optional(b->top) : std::nullopt;
    }
    if (scrollId.startsWith(QLatin1String("line:"))) {
        const QString anchor = scrollId.mid(5);
        for (const DiffLayoutItem& item : m_items) {
            if (item.kind == DiffLayoutItem::Kind::line && m_model->rowAnchors[item.block][item.row] == anchor)
                return item.top;
        }
        return std::nullopt;
    }
    if (scrollId.startsWith(QLatin1String("hunk:"))) {
        // The last '#' splits path from row, so a path may hold one itself: "hunk:a#b.txt#7" gives
        // "a#b.txt" and row 7. Without any '#' the number doesn't parse and nothing is found.
        const qsizetype hash = scrollId.lastIndexOf(u'#');
        bool ok = false;
        const int row = scrollId.mid(hash + 1).toInt(&ok);
        const DiffLayoutBlock* b = hash > 4 && ok ? blockOf(scrollId.mid(5, hash - 5)) : nullptr;
        if (!b)
            return std::nullopt;
        for (int i = b->firstItem; i < b->endItem; ++i) {
            if (m_items[i].kind == DiffLayoutItem::Kind::hunk && m_items[i].row == row)
                return m_items[i].top;
        }
    }
    return std::nullopt;
}

// Must stay the same sum as `DiffRowMeasures::codeLeft`, which painting and hit testing use.
double DiffLayout::codeLeft() const { return m_metrics.gutter + gutterGap + markerWidth; }
