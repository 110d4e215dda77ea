/*
 * Chooses, places and paints the buttons of a hunk's header row. buttons() decides which there
 * are, buttonRects() lays them out from the right edge, and both buttonAt() and paint() build on
 * these two, so hits and drawing agree. The mini button functions at the end take sizes and
 * colours from a MiniButtonStyle and serve other painted panes' buttons as well.
 */
#include "ui/changes/hunk_header.h"

#include "ui/diff/diff_hunk_row.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double hunkHeaderButtonGap = 4;
constexpr double rightInset = Spacing::snug;
constexpr double leastSpace = 8;
// Hidden buttons stay drawn, barely, so they keep their room and their hits.
constexpr double hiddenOpacity = 0.0001;

}

QList<HunkHeader::Button> HunkHeader::buttons() const
{
    using Move = WorkingCopy::HunkMove;
    using Tone = MiniButtonStyle::Tone;
    if (!canStage)
        return {};
    if (staged)
        return {Button{plain ? QStringLiteral("leave out of commit") : QStringLiteral("unstage hunk"), Tone::plain,
            Move::unstage}};
    return {Button{plain ? QStringLiteral("undo these lines") : QStringLiteral("discard hunk"), Tone::danger,
                Move::discard},
        Button{plain ? QStringLiteral("put in commit") : QStringLiteral("stage hunk"), Tone::go, Move::stage}};
}

// Works from the right edge leftwards, prepending so that the result matches the order of
// buttons(). With the edge at 400 after the inset and widths of 60 and 80, the second button spans
// 320 to 400 and the first, past the gap of 4, spans 256 to 316.
QList<QRectF> HunkHeader::buttonRects(const QRectF& rect) const
{
    const QList<Button> all = buttons();
    QList<QRectF> rects;
    double right = rect.right() - rightInset;
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        const MiniButtonStyle style{all[i].tone};
        const ButtonLook look = style.look({});
        const double width = miniButtonWidth(all[i].label, style);
        rects.prepend(QRectF(right - width, rect.top() + (rect.height() - look.height) / 2, width, look.height));
        right -= width + hunkHeaderButtonGap;
    }
    return rects;
}

std::optional<WorkingCopy::HunkMove> HunkHeader::buttonAt(const QRectF& rect, QPointF point) const
{
    const QList<Button> all = buttons();
    const QList<QRectF> rects = buttonRects(rect);
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (rects[i].contains(point))
            return all[i].move;
    }
    return std::nullopt;
}

void HunkHeader::paint(QPainter& painter, const QRectF& rect) const
{
    const QList<Button> all = buttons();
    const QList<QRectF> rects = buttonRects(rect);
    // The room from the first button's left edge to the row's end, plus a little space, is
    // reserved whether or not the buttons show.
    const double trailing = rects.isEmpty() ? 0 : rect.right() - rects.first().left() + leastSpace;
    paintDiffHunkRow(painter, rect, gutter, text,
        DiffHunkRowLook{plain ? QStringLiteral("\u2013") : QStringLiteral("\u22EF"),
            plain ? Palette::soft : Palette::faint, trailing});
    for (qsizetype i = 0; i < all.size(); ++i) {
        // A button looks hovered or pressed only while its row is hovered; an empty optional
        // equals no move.
        const ButtonState state{hover && hoveredButton == all[i].move, hover && pressedButton == all[i].move, true};
        paintMiniButton(
            painter, rects[i], all[i].label, MiniButtonStyle{all[i].tone}, state, hover ? 1 : hiddenOpacity);
    }
}

// A width fixed by the style wins; otherwise the label's width is rounded up to a whole point
// before the padding is added on both sides.
double miniButtonWidth(const QString& label, const MiniButtonStyle& style)
{
    const ButtonLook look = style.look({});
    if (look.width)
        return *look.width;
    return std::ceil(QFontMetricsF(monoFont(look.fontSize, look.weight)).horizontalAdvance(label)) + 2 * look.paddingX;
}

void paintMiniButton(QPainter& painter, const QRectF& rect, const QString& label, const MiniButtonStyle& style,
    ButtonState state, double opacity)
{
    const ButtonLook look = style.look(state);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied into the painter's present opacity, so a fade set by the caller still applies;
    // restore() puts it back.
    painter.setOpacity(painter.opacity() * opacity * look.opacity);
    Surfaces::fill(painter, rect, look.radius, look.fill);
    Surfaces::outline(painter, rect, look.radius, look.outline);
    painter.setFont(monoFont(look.fontSize, look.weight));
    painter.setPen(look.label);
    painter.drawText(rect, Qt::AlignCenter, label);
    painter.restore();
}
