/*
 * Measures, paints, hit-tests and puts into words one row of a list of changed files.
 * changeRowFrames sets out the parts from left to right, and both paintChangeRow and
 * changeRowPartAt work from its result, so a click lands on what is drawn there. No state is kept:
 * each call works everything out from the change and the rectangle it is given. Measuring and
 * painting must use the same font and size, or the text would not fit its frames.
 */
#include "ui/changes/change_row.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double changeRowInset = Spacing::base;
constexpr double partGap = 10;
constexpr double kindWidth = 10;
constexpr double nameGap = 8;
constexpr double radius = 8;
constexpr double changeRowTextSize = TypeScale::body.size;

QString fileName(const QString& path) { return path.section(u'/', -1); }

QString folderOf(const QString& path)
{
    // "src/ui/a.cpp" gives "src/ui"; "a.cpp" has no slash and gives an empty string, which later
    // leaves the folder out of the row.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

}

ChangeKindMark changeKindMark(GitChange::Kind kind)
{
    using Kind = GitChange::Kind;
    // With no default case a compiler can warn when a new kind has no mark; a value outside the
    // enum falls through to the empty mark below.
    switch (kind) {
    case Kind::added:
        return {QStringLiteral("A"), Palette::good, QStringLiteral("added")};
    case Kind::modified:
        return {QStringLiteral("M"), Palette::dim, QStringLiteral("modified")};
    case Kind::deleted:
        return {QStringLiteral("D"), Palette::danger, QStringLiteral("deleted")};
    case Kind::renamed:
        return {QStringLiteral("R"), Palette::warn, QStringLiteral("renamed")};
    case Kind::copied:
        return {QStringLiteral("C"), Palette::warn, QStringLiteral("copied")};
    case Kind::typeChanged:
        return {QStringLiteral("T"), Palette::dim, QStringLiteral("type changed")};
    case Kind::untracked:
        return {QStringLiteral("?"), Palette::good, QStringLiteral("new, not tracked yet")};
    case Kind::conflicted:
        return {QStringLiteral("U"), Palette::danger, QStringLiteral("has conflicts")};
    }
    return {};
}

QString changeCheckText(bool staged) { return staged ? QStringLiteral("[x]") : QStringLiteral("[ ]"); }

QString changeCheckTip(bool staged) { return staged ? QStringLiteral("Unstage") : QStringLiteral("Stage"); }

QString changeCheckLabel(const GitChange& change)
{
    return changeCheckTip(change.staged) + u' ' + fileName(change.path);
}

ChangeRowFrames changeRowFrames(const GitChange& change, const QRectF& rect)
{
    const QFontMetricsF metrics(monoFont(changeRowTextSize));
    const double top = rect.top();
    const double height = rect.height();
    const double right = rect.right() - changeRowInset;
    ChangeRowFrames frames;
    double x = rect.left() + changeRowInset;
    frames.check = QRectF(x, top, metrics.horizontalAdvance(changeCheckText(change.staged)), height);
    x = frames.check.right() + partGap;
    frames.kind = QRectF(x, top, kindWidth, height);
    x = frames.kind.right() + partGap;
    // The name keeps its width before the folder gets any.
    const double nameWidth =
        std::clamp(metrics.horizontalAdvance(fileName(change.path)), 0.0, std::max(0.0, right - x));
    // With 100 points left, a 60 point name leaves the folder 100 - 60 - 8 = 32; a 140 point name
    // is held to 100 and the folder gets no frame.
    frames.name = QRectF(x, top, nameWidth, height);
    x = frames.name.right() + nameGap;
    const QString folder = folderOf(change.path);
    if (!folder.isEmpty() && x < right) {
        // Cutting at the left keeps the folders nearest the file in view.
        frames.folderText = metrics.elidedText(folder, Qt::ElideLeft, right - x);
        frames.folder = QRectF(x, top, metrics.horizontalAdvance(frames.folderText), height);
    }
    return frames;
}

ChangeRowPart changeRowPartAt(const GitChange& change, const QRectF& rect, QPointF point)
{
    const ChangeRowFrames frames = changeRowFrames(change, rect);
    // The frames span the row's full height, so a point above or below the brackets still counts
    // as the check box. The gaps between the parts count as body.
    if (frames.check.contains(point))
        return changeRowCheck;
    if (frames.kind.contains(point))
        return changeRowKind;
    return changeRowBody;
}

QString changeRowSpokenText(const GitChange& change)
{
    QStringList parts{fileName(change.path), folderOf(change.path), changeKindMark(change.kind).word};
    if (change.staged)
        parts.append(QStringLiteral("staged"));
    // A file with no folder would otherwise be read as "a.cpp, , modified".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

void paintChangeRow(QPainter& painter, const GitChange& change, const RowPaintContext& context)
{
    const QRectF& rect = context.rect;
    if (context.selected)
        Surfaces::fill(painter, rect, radius, Palette::activeRow);
    else if (context.hovered)
        Surfaces::fill(painter, rect, radius, Palette::white(0.025));
    if (context.selected)
        Surfaces::outline(painter, rect, radius, Palette::selectedOutline);

    const ChangeRowFrames frames = changeRowFrames(change, rect);
    const QFont font = monoFont(changeRowTextSize);
    const QFontMetricsF metrics(font);
    // Centres the line of text: in a 30 point row, a font 16 high with an ascent of 12 puts the
    // baseline 7 + 12 = 19 below the top.
    const double baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    painter.setFont(font);
    painter.setPen(change.staged ? Palette::text : context.hovered ? Palette::dim : Palette::faint);
    painter.drawText(QPointF(frames.check.left(), baseline), changeCheckText(change.staged));
    const ChangeKindMark mark = changeKindMark(change.kind);
    painter.setPen(mark.colour);
    painter.drawText(
        QPointF(frames.kind.center().x() - metrics.horizontalAdvance(mark.letter) / 2, baseline), mark.letter);
    painter.setPen(Palette::text);
    // The extra 0.5 keeps a name that just fits its frame from being elided over a rounding
    // difference.
    painter.drawText(QPointF(frames.name.left(), baseline),
        metrics.elidedText(fileName(change.path), Qt::ElideRight, frames.name.width() + 0.5));
    if (!frames.folderText.isEmpty()) {
        painter.setPen(Palette::faint);
        painter.drawText(QPointF(frames.folder.left(), baseline), frames.folderText);
    }
}
