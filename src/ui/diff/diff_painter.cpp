/*
 * Draws the part of a diff that falls inside the frame, working in the content's own coordinates.
 * paintDiff moves and clips the painter, asks the layout which items cross the visible span and
 * hands each to the index, header or row painting. Separators go down first, so that items drawn
 * later cover them, and the focus ring goes last, on top of everything. The painter keeps the
 * translation and clip when paintDiff returns.
 */
#include "ui/diff/diff_painter.h"

#include "ui/diff/diff_file_index.h"
#include "ui/diff/diff_hunk_row.h"
#include "ui/diff/diff_line_row.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/palette.h"

#include <QPainter>

namespace {

bool inComposeRange(const std::optional<DiffCompose>& compose, const QString& path, const DiffLine& row)
{
    if (!compose || !compose->start || compose->path != path)
        return false;
    const bool left = row.kind == DiffKind::del;
    if (compose->side != (left ? QLatin1String("LEFT") : QLatin1String("RIGHT")))
        return false;
    const qint64 number = left ? row.oldLine : row.newLine;
    return number >= *compose->start && number <= compose->line;
}

void paintIndex(QPainter& painter, const DiffPaintContext& context, int item, const QRectF& rect)
{
    DiffFileIndex index = DiffFileIndex::of(context.model, context.state, context.rowsFirst, context.viewed);
    if (context.hoverItem == item) {
        // The hit test needs the same rect and index that are painted below, or the highlight
        // would land beside the pointer.
        const DiffIndexHit hit = diffIndexHitAt(rect, index, context.hoverPoint);
        index.hoverButton = hit.button;
        index.hoverRow = hit.row;
    }
    paintDiffFileIndex(painter, rect, index);
}

void paintRow(QPainter& painter, const DiffPaintContext& context, int index, const QRectF& rect)
{
    const DiffLayoutItem& item = context.layout.items()[index];
    const DiffFileBlock& file = context.model.blocks[item.block];
    const DiffLine& line = file.rows[item.row];
    if (item.kind == DiffLayoutItem::Kind::hunk) {
        paintDiffHunkRow(painter, rect, context.gutter, line.text);
        return;
    }
    const QString& anchor = context.model.rowAnchors[item.block][item.row];
    const DiffLineRow row{line, context.takesComments, context.flash(anchor),
        inComposeRange(context.state.composing, file.path, line), context.hoverItem == index && context.takesComments};
    // The selection is asked with the length of shownCode(), not of the raw text.
    paintDiffLineRow(painter, rect, row, context.layout,
        context.selection.columnsOf(item.block, item.row, shownCode(line.text).size()));
}

}

void paintDiff(QPainter& painter, const DiffPaintContext& context)
{
    const DiffFrame& frame = context.frame;
    const DiffLayout& layout = context.layout;
    const int from = frame.top;
    const int view = frame.height;
    painter.translate(frame.inset, -frame.scroll);
    // After the translation, x = -inset is the viewport's left edge.
    const QRectF visible(-frame.inset, from, frame.viewportWidth, view);
    painter.setClipRect(visible);

    if (!context.rowsFirst) {
        // Starts at 1, so no line is drawn above the first file.
        for (int i = 1; i < layout.blocks().size(); ++i) {
            const double top = layout.blocks()[i].top;
            if (top >= from && top <= from + view)
                painter.fillRect(QRectF(0, top, frame.width, 1), Palette::white(0.06));
        }
    }

    const auto [first, end] = layout.range(from, from + view);
    for (int i = first; i < end; ++i) {
        const DiffLayoutItem& item = layout.items()[i];
        const QRectF rect = item.rect(frame.width);
        switch (item.kind) {
        case DiffLayoutItem::Kind::index:
            paintIndex(painter, context, i, rect);
            break;
        case DiffLayoutItem::Kind::header:
            if (context.rowsFirst)
                paintQuietFileHeader(painter, rect, context.header(item.block));
            else
                paintButtonFileHeader(painter, rect, context.header(item.block));
            break;
        case DiffLayoutItem::Kind::hunk:
        case DiffLayoutItem::Kind::line: {
            // Rows of a file whose fold animates stay inside its shrinking block.
            const DiffLayoutBlock& block = layout.blocks()[item.block];
            // setClipRect replaces the clip, hence the intersection with `visible`; without the
            // reset after the row, the next header would be cut to this block.
            painter.setClipRect(
                visible.intersected(QRectF(-frame.inset, block.top, frame.viewportWidth, block.bottom - block.top)));
            paintRow(painter, context, i, rect);
            painter.setClipRect(visible);
            break;
        }
        }
    }
    if (context.keyItem >= 0) {
        const DiffLayoutItem& item = layout.items()[context.keyItem];
        const QRectF rect = item.rect(frame.width);
        // Only the line's own height is ringed, leaving out notes below it.
        paintKeyFocusRing(painter, QRectF(rect.left(), rect.top(), rect.width(), item.lineHeight()));
    }
}
