/*
 * Builds a list of a diff's named files, paints it as a strip or as a panel, and tells what a
 * point in it is over. Painting and hit testing share the same rectangle helpers, so a change to
 * one of these moves both the picture and the area that responds. The list is a snapshot: after
 * folds or viewed marks change, it has to be built again before its counts and label are right.
 * Folding or opening everything works on the view state itself and leaves an existing list as it
 * was.
 */
#include "ui/diff/diff_file_index.h"

#include "ui/diff/diff_counts.h"
#include "ui/diff/diff_glyphs.h"
#include "ui/diff/diff_layout.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double stripGap = 14;
constexpr double panelInset = Spacing::loose;
constexpr double glyphSide = 10;
constexpr double rowGap = 10;

// The index's own area: its item less the gap below it.
QRectF body(const QRectF& rect) { return rect.adjusted(0, 0, 0, -DiffLayout::indexGap); }

// The width follows the current label, so the area that responds changes with it. In the panel it
// takes in the inset on both sides and reaches the panel's right edge.
QRectF buttonRect(const QRectF& rect, const DiffFileIndex& index)
{
    const QRectF area = body(rect);
    if (index.rowsFirst) {
        const double w = QFontMetricsF(TypeScale::detail.font()).horizontalAdvance(index.allLabel()) + 8;
        return QRectF(area.right() - w, area.top(), w, DiffLayout::stripHeight);
    }
    const double w = QFontMetricsF(TypeScale::secondary.font()).horizontalAdvance(index.allLabel()) + 2 * panelInset;
    return QRectF(area.right() - w, area.top(), w, DiffLayout::panelHeadingHeight);
}

// Rows start below the heading and have one fixed height, so row 2 begins two row heights under
// it. The rectangle spans the whole panel; painting insets the content itself.
QRectF panelRowRect(const QRectF& rect, int row)
{
    const QRectF area = body(rect);
    return QRectF(area.left(), area.top() + DiffLayout::panelHeadingHeight + row * DiffLayout::panelRowHeight,
        area.width(), DiffLayout::panelRowHeight);
}

void paintStrip(QPainter& painter, const QRectF& rect, const DiffFileIndex& index)
{
    const QRectF area = body(rect);
    const QFont font = TypeScale::detail.font();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const QString files = QString::number(index.files.size()) + QStringLiteral(" files");
    painter.setPen(Palette::faint);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, files);
    const int viewed = index.viewedCount();
    if (viewed >= 1) {
        // The count turns green only once every listed file is viewed; with none viewed it is left
        // out.
        painter.setPen(viewed == index.files.size() ? Palette::good : Palette::faint);
        painter.drawText(area.adjusted(metrics.horizontalAdvance(files) + stripGap, 0, 0, 0),
            Qt::AlignLeft | Qt::AlignVCenter, QString::number(viewed) + QStringLiteral(" viewed"));
    }
    painter.setPen(index.hoverButton ? Palette::soft : Palette::faint);
    painter.drawText(buttonRect(rect, index), Qt::AlignRight | Qt::AlignVCenter, index.allLabel());
}

void paintPanel(QPainter& painter, const QRectF& rect, const DiffFileIndex& index)
{
    const QRectF area = body(rect);
    // Half a pixel in, a line one unit wide covers whole pixels instead of straddling two, and the
    // outline stays inside the area.
    const QRectF edge = area.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath panel;
    panel.addRoundedRect(edge, 8, 8);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    Surfaces::fill(painter, edge, 8, Palette::white(0.02));
    painter.setPen(Palette::white(0.06));
    painter.drawPath(panel);
    painter.restore();

    const QFont headingFont = TypeScale::secondary.font();
    painter.setFont(headingFont);
    painter.setPen(Palette::faint);
    const QRectF heading(
        area.left() + panelInset, area.top(), area.width() - 2 * panelInset, DiffLayout::panelHeadingHeight);
    painter.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("files"));
    painter.setPen(index.hoverButton ? Palette::soft : Palette::dim);
    // The button reaches the panel's edge, so the inset comes off here to line the label up with
    // the counts in the rows below.
    painter.drawText(
        buttonRect(rect, index).adjusted(0, 0, -panelInset, 0), Qt::AlignRight | Qt::AlignVCenter, index.allLabel());

    const QFont font = TypeScale::detail.font();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    for (int i = 0; i < index.files.size(); ++i) {
        const DiffIndexEntry& file = index.files[i];
        const QRectF row = panelRowRect(rect, i).adjusted(panelInset, 0, -panelInset, 0);
        const bool hover = index.hoverRow == i;
        // One unit is kept free on each side so the wash does not cover the panel's outline.
        if (hover)
            painter.fillRect(panelRowRect(rect, i).adjusted(1, 0, -1, 0), Palette::white(0.03));
        paintDocumentGlyph(
            painter, QRectF(row.left(), row.center().y() - glyphSide / 2, glyphSide, glyphSide), Palette::faint);
        const double countsWidth = diffCountsWidth(metrics, file.adds, file.dels);
        paintDiffCounts(painter, metrics, QRectF(row.right() - countsWidth, row.top(), countsWidth, row.height()),
            file.adds, file.dels);
        const double left = row.left() + glyphSide + rowGap;
        // In a narrow panel the counts keep their width and the path shrinks, down to no room at
        // all but never to a negative width.
        const double room = std::max(0.0, row.right() - countsWidth - 8 - left);
        painter.setPen(hover ? Palette::bright : file.folded ? Palette::dim : Palette::soft);
        painter.drawText(QRectF(left, row.top(), room, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(file.path, Qt::ElideLeft, room));
    }
}

}

// Blocks without a path are left out, so a row number counts the listed files and not the model's
// blocks: with the blocks a, unnamed and b, file b is row 1 but block 2. A caller going from a row
// to its block should go by the path.
DiffFileIndex DiffFileIndex::of(
    const DiffViewModel& model, const DiffViewState& state, bool rowsFirst, const QMap<QString, QString>& viewed)
{
    DiffFileIndex index;
    index.rowsFirst = rowsFirst;
    for (const DiffFileBlock& block : model.blocks) {
        if (block.path.isEmpty())
            continue;
        index.files.append(DiffIndexEntry{block.path, addedLineCount(block.rows), deletedLineCount(block.rows),
            state.isFolded(block, model, rowsFirst), isViewed(viewed, block.path)});
    }
    return index;
}

int DiffFileIndex::viewedCount() const
{
    return int(std::count_if(files.begin(), files.end(), [](const DiffIndexEntry& f) { return f.viewed; }));
}

bool DiffFileIndex::anyOpen() const
{
    return std::any_of(files.begin(), files.end(), [](const DiffIndexEntry& f) { return !f.folded; });
}

// One open file is enough for the closing label, the same rule by which the folding of all files
// picks its direction. An empty list has nothing open and gets the opening label.
QString DiffFileIndex::allLabel() const
{
    if (rowsFirst)
        return anyOpen() ? QStringLiteral("close all") : QStringLiteral("open all");
    return anyOpen() ? QStringLiteral("collapse all") : QStringLiteral("expand all");
}

void paintDiffFileIndex(QPainter& painter, const QRectF& rect, const DiffFileIndex& index)
{
    if (index.rowsFirst)
        paintStrip(painter, rect, index);
    else
        paintPanel(painter, rect, index);
}

DiffIndexHit diffIndexHitAt(const QRectF& rect, const DiffFileIndex& index, const QPointF& point)
{
    // The button is tested before the rows, and the strip has nothing else to hit. The rest of the
    // panel's heading gives an empty hit, with no button and row -1.
    if (buttonRect(rect, index).contains(point))
        return DiffIndexHit{true, -1};
    if (index.rowsFirst)
        return {};
    for (int i = 0; i < index.files.size(); ++i) {
        if (panelRowRect(rect, i).contains(point))
            return DiffIndexHit{false, i};
    }
    return {};
}

void openOrCloseAll(DiffViewState& state, const DiffViewModel& model, bool rowsFirst)
{
    const auto named = [](const DiffFileBlock& b) { return !b.path.isEmpty(); };
    // The direction is settled once, before anything is toggled; asked again inside the loop, the
    // answer could change as files fold.
    const bool fold = std::any_of(model.blocks.begin(), model.blocks.end(),
        [&](const DiffFileBlock& b) { return named(b) && !state.isFolded(b, model, rowsFirst); });
    for (const DiffFileBlock& block : model.blocks) {
        // The state can only be flipped, so files already as wanted are skipped. With a folded, b
        // open and c folded, only b is toggled and all end up folded; pressed again, all three are
        // toggled open.
        if (named(block) && state.isFolded(block, model, rowsFirst) != fold)
            state.toggleFold(block.path);
    }
}
