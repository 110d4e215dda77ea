/*
 * Lays out, paints and hit-tests a note without widgets. `entries` is the one source of geometry:
 * height, hit tests and painting call it anew with the note's width, so they agree as long as they
 * get the same width and the findings, texts and buttons stay the same. Its coordinates are
 * relative to the note's top left; the methods that take a `rect` translate to or from it. Text is
 * wrapped by `wrap` both for measuring and for drawing, which keeps character offsets in line with
 * what is seen.
 */
#include "ui/changes/finding_note.h"

#include "ui/changes/hunk_header.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double outerSpace = 6; // above and below the block
constexpr double blockLeft = 4; // right of the gutter
constexpr double padY = Spacing::loose;
constexpr double padX = Spacing::wide;
constexpr double barWidth = 2;
constexpr double entryGap = 12;
constexpr double findingNotePartGap = 10; // between the speaker line and the buttons
constexpr double speakerGap = 10; // between the name and the text
// The same 14 as the gap in the widget row of ChangesFindingButtons; change both to keep the two
// alike.
constexpr double noteButtonGap = 14;
constexpr double findingNoteTextSize = TypeScale::body.size;
constexpr double lineSpacing = 3;
const QColor noteFill(0x11, 0x11, 0x11);

QFont noteFont() { return monoFont(findingNoteTextSize); }

// `text` wrapped to `width`, its lines `lineSpacing` apart; gives its height.
double wrap(QTextLayout& layout, double width)
{
    QTextOption option;
    // A word wider than the line, such as a long path, is broken inside instead of running out of
    // the block.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A very narrow pane can make `width` zero or negative, so a line gets at least 1.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height() + lineSpacing;
    }
    layout.endLayout();
    // The spacing after the last line is taken off again: three lines of 16 give 3 * 19 - 3 = 54.
    // Without lines the maximum turns -3 into 0.
    return std::ceil(std::max(0.0, y - lineSpacing));
}

}

QString ChangesFindingNote::explanation(const SelfReview::Finding& finding) const
{
    return plain && !finding.plain.isEmpty() ? finding.plain : finding.body;
}

double ChangesFindingNote::textLeft() const
{
    // Wrapped lines hang from this edge, to the right of the speaker's name, while the buttons
    // start further left, under the name. Measuring, selecting and painting share it, so a change
    // here moves them together.
    return gutter + blockLeft + barWidth + padX + QFontMetricsF(noteFont()).horizontalAdvance(speaker) + speakerGap;
}

QList<ChangesFindingNote::Entry> ChangesFindingNote::entries(double width, double* end) const
{
    // Nothing is cached: each call wraps the texts and asks `buttonsOf` again, so the buttons
    // follow the present state at the cost of a fresh layout.
    const QFont font = noteFont();
    const double left = gutter + blockLeft + barWidth + padX;
    const double textWidth = width - padX - textLeft();
    const double buttonHeight = MiniButtonStyle{}.look({}).height;
    // The only finding of a note leaves with the whole note instead.
    const int folding = findings.size() > 1 ? leaving : -1;
    QList<Entry> entries;
    double y = outerSpace + padY;
    for (int e = 0; e < findings.size(); ++e) {
        const SelfReview::Finding& finding = findings[e];
        Entry entry;
        entry.top = y;
        QTextLayout layout(explanation(finding), font);
        // At least one line of the font is kept, so the speaker's name has room beside an empty
        // explanation.
        entry.textHeight = std::max(QFontMetricsF(font).height(), wrap(layout, textWidth));
        y += entry.textHeight;
        // Calling an unset std::function throws, so a note without `buttonsOf` is laid out with
        // text alone.
        if (buttonsOf)
            entry.buttons = buttonsOf(finding);
        if (!entry.buttons.isEmpty()) {
            y += findingNotePartGap;
            double x = left;
            for (const ChangesFindingButtons::Button& button : std::as_const(entry.buttons)) {
                const double w = miniButtonWidth(button.label, ChangesFindingButtons::styleOf(button.action));
                entry.buttonRects.append(QRectF(x, y, w, buttonHeight));
                x += w + noteButtonGap;
            }
            y += buttonHeight;
        }
        y += entryGap;
        // The band includes the gap to the next entry. With a text of 32 and buttons 20 high it is
        // 32 + 10 + 20 + 12 = 74.
        entry.band = y - entry.top;
        if (e == folding) {
            // Just the band shrinks, and the next entry moves up with it: 74 at `remains` 0.5
            // leaves 37. The text height and button rectangles keep their full size, and `paint`
            // clips what sticks out.
            entry.band *= std::clamp(remains, 0.0, 1.0);
            y = entry.top + entry.band;
        }
        entries.append(entry);
    }
    if (end)
        *end = y;
    return entries;
}

double ChangesFindingNote::height(double width) const
{
    double end = 0;
    if (entries(width, &end).isEmpty())
        return 0;
    // `end` still holds the gap after the last entry, which gives way to the bottom padding and
    // outer space, mirroring the top.
    const double full = end - entryGap + padY + outerSpace;
    // A lone finding takes the whole note along: a full height of 100 at `remains` 0.25 gives 25.
    // With more findings `entries` has already shrunk the leaving one.
    return findings.size() == 1 && leaving == 0 ? full * std::clamp(remains, 0.0, 1.0) : full;
}

QRectF ChangesFindingNote::buttonRect(const QRectF& rect, const Hit& hit) const
{
    const QList<Entry> all = entries(rect.width());
    // A kept hit may point past the findings that are left, so the index is checked first.
    if (hit.entry < 0 || hit.entry >= all.size())
        return {};
    const Entry& entry = all[hit.entry];
    for (qsizetype b = 0; b < entry.buttons.size(); ++b) {
        // Matched by action, not position, since the list may have changed since the hit was made.
        if (entry.buttons[b].action == hit.action)
            return entry.buttonRects[b].translated(rect.topLeft());
    }
    return {};
}

QList<ChangesFindingNote::Hit> ChangesFindingNote::hits(double width) const
{
    const QList<Entry> all = entries(width);
    QList<Hit> found;
    for (int e = 0; e < all.size(); ++e) {
        for (const ChangesFindingButtons::Button& button : all[e].buttons) {
            if (button.enabled)
                found.append(Hit{e, button.action});
        }
    }
    return found;
}

std::optional<ChangesFindingNote::Hit> ChangesFindingNote::hitAt(const QRectF& rect, QPointF point) const
{
    const QList<Entry> all = entries(rect.width());
    const QPointF local = point - rect.topLeft();
    for (int e = 0; e < all.size(); ++e) {
        for (qsizetype b = 0; b < all[e].buttons.size(); ++b) {
            // A disabled button counts as no hit, the same as the space between buttons.
            if (all[e].buttonRects[b].contains(local) && all[e].buttons[b].enabled)
                return Hit{e, all[e].buttons[b].action};
        }
    }
    return std::nullopt;
}

QString ChangesFindingNote::tipOf(const Hit& hit) const
{
    if (hit.entry < 0 || hit.entry >= findings.size() || !buttonsOf)
        return {};
    // Asks for the buttons without a layout, and a disabled button still gives its tip.
    for (const ChangesFindingButtons::Button& button : buttonsOf(findings[hit.entry])) {
        if (button.action == hit.action)
            return button.tip;
    }
    return {};
}

QString ChangesFindingNote::nameOf(const Hit& hit) const
{
    if (hit.entry < 0 || hit.entry >= findings.size() || !buttonsOf)
        return {};
    for (const ChangesFindingButtons::Button& button : buttonsOf(findings[hit.entry])) {
        // With two findings or more the label is followed by the headline, as in "ignore: " and
        // then the headline, to tell equal buttons apart.
        if (button.action == hit.action)
            return findings.size() > 1 ? button.label + QStringLiteral(": ") + findings[hit.entry].headline()
                                       : button.label;
    }
    return {};
}

std::optional<TextSpot> ChangesFindingNote::textSpotAt(const QRectF& rect, QPointF point, bool nearest) const
{
    const QList<Entry> all = entries(rect.width());
    if (all.isEmpty())
        return std::nullopt;
    const QPointF local = point - rect.topLeft();
    const double left = textLeft();
    const double textWidth = rect.width() - padX - left;
    int e = 0;
    // Takes the last entry that starts at or above the point, so the buttons and gap below a text
    // belong to its entry. With tops at 16 and 90, a y of 80 stays with entry 0.
    while (e + 1 < all.size() && local.y() >= all[e + 1].top)
        ++e;
    const Entry& entry = all[e];
    const bool onText = local.y() >= entry.top && local.y() < entry.top + entry.textHeight && local.x() >= left
        && local.x() <= left + textWidth;
    if (!onText && !nearest)
        return std::nullopt;
    const QString text = explanation(findings[e]);
    if (local.y() < entry.top)
        return TextSpot{e, 0};
    // Below the text, among the buttons for instance, the nearest place is the end of the
    // explanation.
    if (local.y() >= entry.top + entry.textHeight)
        return TextSpot{e, text.size()};
    // Font and width must be those used in `entries`, or the lines would break elsewhere and the
    // offset would miss the character under the pointer.
    QTextLayout layout(text, noteFont());
    wrap(layout, textWidth);
    for (int l = 0; l < layout.lineCount(); ++l) {
        const QTextLine line = layout.lineAt(l);
        // The spacing under a line counts to the next one: with lines of 16 and a spacing of 3, a
        // y of 17 is on the second line. The last line takes whatever remains.
        if (l + 1 == layout.lineCount() || local.y() - entry.top < line.y() + line.height())
            return TextSpot{e, line.xToCursor(local.x() - left)};
    }
    return TextSpot{e, 0};
}

QString ChangesFindingNote::selectedText(const PaintedSelection& selection) const
{
    // An entry outside the findings gives an empty text, so a selection that outlived some
    // findings doesn't read past the list.
    return selection.text(
        [this](int entry) { return entry >= 0 && entry < findings.size() ? explanation(findings[entry]) : QString(); });
}

void ChangesFindingNote::paint(QPainter& painter, const QRectF& rect, const std::optional<Hit>& hover,
    const std::optional<Hit>& pressed, const PaintedSelection* selection) const
{
    painter.save();
    // Intersecting keeps the caller's clip, and cuts off content that is taller than `rect` while
    // the note folds.
    painter.setClipRect(rect, Qt::IntersectClip);
    const bool wholeLeaves = findings.size() == 1 && leaving == 0;
    if (wholeLeaves)
        painter.setOpacity(std::clamp(remains, 0.0, 1.0));
    painter.fillRect(rect, noteFill);
    const QList<Entry> all = entries(rect.width());
    const double blockX = rect.left() + gutter + blockLeft;
    QColor bar = Palette::warn;
    bar.setAlphaF(0.8);
    painter.fillRect(QRectF(blockX, rect.top() + outerSpace, barWidth, rect.height() - 2 * outerSpace), bar);

    const QFont font = noteFont();
    const QFontMetricsF metrics(font);
    const double left = blockX + barWidth + padX;
    const double textLeftX = rect.left() + textLeft();
    const double textWidth = rect.right() - padX - textLeftX;
    painter.setFont(font);
    for (int e = 0; e < all.size(); ++e) {
        const Entry& entry = all[e];
        const double top = rect.top() + entry.top;
        // A lone leaving finding already fades with the whole note, so it gets no clip or opacity
        // of its own.
        const bool folding = e == leaving && !wholeLeaves;
        if (folding) {
            painter.save();
            painter.setClipRect(QRectF(rect.left(), top, rect.width(), entry.band), Qt::IntersectClip);
            painter.setOpacity(std::clamp(remains, 0.0, 1.0));
        }
        painter.setPen(Palette::good);
        // drawText places the baseline, so the ascent is added to put the top of the name level
        // with the text's first line.
        painter.drawText(QPointF(left, top + metrics.ascent()), speaker);
        const QString text = explanation(findings[e]);
        QTextLayout layout(text, font);
        wrap(layout, textWidth);
        QList<QTextLayout::FormatRange> selected;
        if (selection) {
            if (const auto columns = selection->columnsOf(e, text.size())) {
                QTextLayout::FormatRange range;
                // The pair is start and end, while a format range wants start and length: 4 and 10
                // become start 4, length 6.
                range.start = int(columns->first);
                range.length = int(columns->second - columns->first);
                // The palette's selection, as in the selectable texts around it:
                // the kit's selection grey is nearly the note's own fill.
                const QPalette colours = QGuiApplication::palette();
                range.format.setBackground(colours.color(QPalette::Highlight));
                range.format.setForeground(colours.color(QPalette::HighlightedText));
                selected.append(range);
            }
        }
        painter.setPen(Palette::soft);
        layout.draw(&painter, QPointF(textLeftX, top), selected);
        for (qsizetype b = 0; b < entry.buttons.size(); ++b) {
            const ChangesFindingButtons::Button& button = entry.buttons[b];
            const Hit hit{e, button.action};
            // An empty `hover` or `pressed` equals no hit, so the button is then drawn at rest.
            paintMiniButton(painter, entry.buttonRects[b].translated(rect.topLeft()), button.label,
                ChangesFindingButtons::styleOf(button.action),
                ButtonState{hover == hit, pressed == hit, button.enabled});
        }
        painter.setFont(font);
        if (folding)
            painter.restore();
    }
    painter.restore();
}
