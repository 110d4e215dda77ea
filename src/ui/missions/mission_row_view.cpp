/*
 * Paints a mission as a two-line list row and gives the same facts as one spoken string. layout
 * turns mission, width and time into texts and rectangles measured from the row's own corner;
 * paint moves the painter there and draws them. On both lines the right side comes first: the time
 * and the counts take the width they need, and the title and the meta text are cut to what is
 * left. The cuts are kept in one static hash without a lock, so the painting has to stay on one
 * thread.
 */
#include "ui/missions/mission_row_view.h"

#include "agents/mission_face.h"
#include "missions/mission_row_texts.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_widths.h"
#include "ui/kit/type_scale.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <cmath>

namespace {

constexpr int left = 12;
constexpr int right = 10;
constexpr int glyphWidth = 14;
constexpr int gap = 10;
constexpr int lineGap = 3;
constexpr int textGap = 8;
constexpr int countsGap = 6;

QFont lineFont() { return TypeScale::body.font(); }
QFont metaFont() { return TypeScale::caption.font(); }

QColor toneColour(MissionRowTexts::Tone tone)
{
    switch (tone) {
    case MissionRowTexts::Tone::success:
        return Palette::good;
    case MissionRowTexts::Tone::failure:
        return Palette::danger;
    // Breaks out to the shared return, which also covers a value outside the enum.
    case MissionRowTexts::Tone::muted:
        break;
    }
    return Palette::faint;
}

// The rows' texts come back frame after frame while the list scrolls and
// ticks: their cuts are kept, by font, text and width.
struct CutKey {
    // The font's key as a string, so the same text in the title's and the meta's font has separate
    // entries.
    QString font;
    QString text;
    int width = 0;
    friend bool operator==(const CutKey&, const CutKey&) = default;
};

size_t qHash(const CutKey& key, size_t seed = 0) { return qHashMulti(seed, key.font, key.text, key.width); }

// The text cut with "…" to `width`; a text within a pixel of fitting fits,
// as laid-out widths are whole pixels.
QString cut(const QString& text, const QFont& font, int width)
{
    static QHash<CutKey, QString> cuts;
    // A few screens of rows; beyond that the keeping starts again.
    if (cuts.size() > 4096)
        cuts.clear();
    const CutKey key{font.key(), text, width};
    if (const auto found = cuts.constFind(key); found != cuts.cend())
        return *found;
    // For a width of 100, a text 100.8 wide is shown whole, while one 101.2 wide is cut to fit
    // 100.
    const QString shown =
        TextWidths::in(font).of(text) <= width + 1 ? text : QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
    cuts.insert(key, shown);
    return shown;
}

// A text's width as a label would take it: whole pixels, rounded up.
int advance(const QString& text, const QFont& font) { return int(std::ceil(TextWidths::in(font).of(text))); }

}

QString MissionRowView::spokenText(const MissionFace& mission, bool sectioned, const QDateTime& now)
{
    // The dots between the meta parts become commas, so "a · b" is spoken as "a, b".
    QStringList parts{mission.title(), MissionRowTexts::timeText(mission, now),
        MissionRowTexts::meta(mission, sectioned).replace(QStringLiteral(" · "), QStringLiteral(", "))};
    if (const std::optional<MissionRowTexts::Counts> counts = MissionRowTexts::counts(mission))
        parts.append(QStringLiteral("+%1 −%2").arg(counts->added).arg(counts->removed));
    // Empty parts would leave a doubled comma: "Fix", "" and "x" become "Fix, x".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

MissionRowView::Parts MissionRowView::layout(
    const MissionFace& mission, bool sectioned, int width, const QDateTime& now)
{
    const QFont line = lineFont();
    const QFont small = metaFont();
    const int lineHeight = QFontMetrics(line).height();
    const int smallHeight = QFontMetrics(small).height();

    Parts parts;
    if (const std::optional<MissionRowTexts::Glyph> glyph = MissionRowTexts::glyph(mission)) {
        parts.glyph = glyph->text;
        parts.glyphColour = toneColour(glyph->tone);
    }
    // The glyph's column is kept even when there is no glyph, so the titles of all rows start at
    // the same x.
    parts.glyphRect = QRect(left, (height - lineHeight) / 2, glyphWidth, lineHeight);

    // Two lines, centred as one block, beside the glyph's column.
    const int x = left + glyphWidth + gap;
    // x is 12 + 14 + 10 = 36, so a row 300 wide leaves 300 - 36 - 10 = 254 for the lines. A very
    // narrow row gives 0, not a negative width.
    const int linesWidth = std::max(0, width - x - right);
    const int top = (height - (lineHeight + lineGap + smallHeight)) / 2;

    parts.time = MissionRowTexts::timeText(mission, now);
    const int timeWidth = advance(parts.time, line);
    // With 254 for the line and a time 40 wide, the title gets 254 - 8 - 40 = 206 and ends at 242,
    // 8 before the time at 250.
    const int titleWidth = std::max(0, linesWidth - textGap - timeWidth);
    parts.titleRect = QRect(x, top, titleWidth, lineHeight);
    parts.title = cut(mission.title(), line, titleWidth);
    parts.timeRect = QRect(x + linesWidth - timeWidth, top, timeWidth, lineHeight);

    const int second = top + lineHeight + lineGap;
    int metaWidth = linesWidth;
    // Placed from right to left. With 254 for the line, a removed count 18 wide starts at 272, an
    // added count 24 wide at 272 - 6 - 24 = 242, and the meta text gets 242 - 8 - 36 = 198.
    // Without counts it has the whole line.
    if (const std::optional<MissionRowTexts::Counts> counts = MissionRowTexts::counts(mission)) {
        parts.added = QStringLiteral("+%1").arg(counts->added);
        parts.removed = QStringLiteral("−%1").arg(counts->removed);
        const int removedWidth = advance(parts.removed, small);
        const int addedWidth = advance(parts.added, small);
        parts.removedRect = QRect(x + linesWidth - removedWidth, second, removedWidth, smallHeight);
        parts.addedRect = QRect(parts.removedRect.left() - countsGap - addedWidth, second, addedWidth, smallHeight);
        metaWidth = std::max(0, parts.addedRect.left() - textGap - x);
    }
    // The whole text is handed back beside the cut one, so a caller can tell whether something was
    // cut.
    parts.meta = MissionRowTexts::meta(mission, sectioned);
    parts.shownMeta = cut(parts.meta, small, metaWidth);
    parts.metaRect = QRect(x, second, metaWidth, smallHeight);
    return parts;
}

void MissionRowView::paint(
    QPainter& painter, const MissionFace& mission, bool sectioned, bool on, const RowPaintContext& context)
{
    const QRectF& rect = context.rect;
    // Drawn before the shift below, because rect is still in the painter's outer coordinates.
    Surfaces::rowSelection(painter, rect, on);
    const Parts parts = layout(mission, sectioned, int(rect.width()), context.now);
    // The shift, like the font and pen set below, stays on the painter after the return; a caller
    // that paints on has to save and restore it.
    painter.translate(rect.topLeft());
    // Single-line drawing turns a line break in a title into a space, so it can't run into the
    // second line.
    constexpr int alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.setFont(lineFont());
    if (!parts.glyph.isEmpty()) {
        painter.setPen(parts.glyphColour);
        painter.drawText(parts.glyphRect, Qt::AlignCenter, parts.glyph);
    }
    painter.setPen(on ? Palette::text : Palette::soft);
    painter.drawText(parts.titleRect, alignment, parts.title);
    painter.setPen(Palette::faint);
    painter.drawText(parts.timeRect, alignment, parts.time);
    painter.setFont(metaFont());
    painter.drawText(parts.metaRect, alignment, parts.shownMeta);
    // layout sets both counts or neither, so testing the added one is enough.
    if (!parts.added.isEmpty()) {
        painter.setPen(Palette::good);
        painter.drawText(parts.addedRect, alignment, parts.added);
        painter.setPen(Palette::danger);
        painter.drawText(parts.removedRect, alignment, parts.removed);
    }
}
