#include "ui/changes/finding_note.h"

#include "ui/changes/hunk_header.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double outerSpace = 6; // above and below the block
constexpr double blockLeft = 4; // right of the gutter
constexpr double padY = 12;
constexpr double padX = 14;
constexpr double barWidth = 2;
constexpr double entryGap = 12;
constexpr double partGap = 10; // between the speaker line and the buttons
constexpr double speakerGap = 10; // between the name and the text
constexpr double buttonGap = 14;
constexpr double textSize = 12.5;
constexpr double lineSpacing = 3;
const QColor noteFill(0x11, 0x11, 0x11);

QFont noteFont() { return monoFont(textSize); }

// `text` wrapped to `width`, its lines `lineSpacing` apart; gives its height.
double wrap(QTextLayout& layout, double width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height() + lineSpacing;
    }
    layout.endLayout();
    return std::ceil(std::max(0.0, y - lineSpacing));
}

}

QString ChangesFindingNote::explanation(const SelfReview::Finding& finding) const
{
    return plain && !finding.plain.isEmpty() ? finding.plain : finding.body;
}

QList<ChangesFindingNote::Entry> ChangesFindingNote::entries(double width) const
{
    const QFont font = noteFont();
    const double nameWidth = QFontMetricsF(font).horizontalAdvance(speaker);
    const double left = gutter + blockLeft + barWidth + padX;
    const double textWidth = width - padX - left - nameWidth - speakerGap;
    const double buttonHeight = MiniButtonStyle{}.look({}).height;
    QList<Entry> entries;
    double y = outerSpace + padY;
    for (const SelfReview::Finding& finding : findings) {
        Entry entry;
        entry.top = y;
        QTextLayout layout(explanation(finding), font);
        entry.textHeight = std::max(QFontMetricsF(font).height(), wrap(layout, textWidth));
        y += entry.textHeight;
        if (buttonsOf)
            entry.buttons = buttonsOf(finding);
        if (!entry.buttons.isEmpty()) {
            y += partGap;
            double x = left;
            for (const ChangesFindingButtons::Button& button : std::as_const(entry.buttons)) {
                const double w = miniButtonWidth(button.label, ChangesFindingButtons::styleOf(button.action));
                entry.buttonRects.append(QRectF(x, y, w, buttonHeight));
                x += w + buttonGap;
            }
            y += buttonHeight;
        }
        entries.append(entry);
        y += entryGap;
    }
    return entries;
}

double ChangesFindingNote::height(double width) const
{
    const QList<Entry> all = entries(width);
    if (all.isEmpty())
        return 0;
    const Entry& last = all.last();
    const double bottom = last.buttonRects.isEmpty() ? last.top + last.textHeight : last.buttonRects.last().bottom();
    return bottom + padY + outerSpace;
}

QRectF ChangesFindingNote::buttonRect(const QRectF& rect, const Hit& hit) const
{
    const QList<Entry> all = entries(rect.width());
    if (hit.entry < 0 || hit.entry >= all.size())
        return {};
    const Entry& entry = all[hit.entry];
    for (qsizetype b = 0; b < entry.buttons.size(); ++b) {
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
        if (button.action == hit.action)
            return findings.size() > 1 ? button.label + QStringLiteral(": ") + findings[hit.entry].headline()
                                       : button.label;
    }
    return {};
}

void ChangesFindingNote::paint(
    QPainter& painter, const QRectF& rect, const std::optional<Hit>& hover, const std::optional<Hit>& pressed) const
{
    painter.fillRect(rect, noteFill);
    const QList<Entry> all = entries(rect.width());
    const double blockX = rect.left() + gutter + blockLeft;
    QColor bar = Palette::warn;
    bar.setAlphaF(0.8);
    painter.fillRect(QRectF(blockX, rect.top() + outerSpace, barWidth, rect.height() - 2 * outerSpace), bar);

    const QFont font = noteFont();
    const QFontMetricsF metrics(font);
    const double nameWidth = metrics.horizontalAdvance(speaker);
    const double left = blockX + barWidth + padX;
    const double textLeft = left + nameWidth + speakerGap;
    const double textWidth = rect.right() - padX - textLeft;
    painter.setFont(font);
    for (int e = 0; e < all.size(); ++e) {
        const Entry& entry = all[e];
        const double top = rect.top() + entry.top;
        painter.setPen(Palette::good);
        painter.drawText(QPointF(left, top + metrics.ascent()), speaker);
        QTextLayout layout(explanation(findings[e]), font);
        wrap(layout, textWidth);
        painter.setPen(Palette::soft);
        layout.draw(&painter, QPointF(textLeft, top));
        for (qsizetype b = 0; b < entry.buttons.size(); ++b) {
            const ChangesFindingButtons::Button& button = entry.buttons[b];
            const Hit hit{e, button.action};
            paintMiniButton(painter, entry.buttonRects[b].translated(rect.topLeft()), button.label,
                ChangesFindingButtons::styleOf(button.action),
                ButtonState{hover == hit, pressed == hit, button.enabled});
        }
        painter.setFont(font);
    }
}
