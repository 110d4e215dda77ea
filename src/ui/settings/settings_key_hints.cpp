/*
 * Draws a centred strip of key hints and picks, at each paint, the fullest list that fits the
 * width. lists() runs from widest to narrowest, fitting takes the first whose listWidth fits, and
 * paintEvent then places its chips and words. The painting measures the texts again by itself, so
 * its steps must add up to the same sum as hintWidth, or the strip drifts off centre.
 */
#include "ui/settings/settings_key_hints.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QPainter>

namespace {

constexpr double gap = 18;
constexpr double inset = Spacing::loose;
constexpr double chipSides = 6;
constexpr double chipHeight = 20;
constexpr double wordGap = 6;

QFont keyFont() { return TypeScale::caption.font(QFont::Medium); }
QFont wordFont() { return TypeScale::caption.font(); }

// The chip's two sides and the gap before the word add 2 * 6 + 6 = 18 to the texts: a key 20 wide
// and a word 30 wide take 68.
double hintWidth(const SettingsKeyHints::Hint& hint)
{
    return QFontMetricsF(keyFont()).horizontalAdvance(hint.first) + 2 * chipSides + wordGap
        + QFontMetricsF(wordFont()).horizontalAdvance(hint.second);
}

double listWidth(const QList<SettingsKeyHints::Hint>& hints)
{
    // Gaps lie only between hints, so three hints have two, or 36. The lower bound of 0 keeps an
    // empty list from subtracting a gap.
    double total = 2 * inset + gap * double(std::max<qsizetype>(hints.size() - 1, 0));
    for (const SettingsKeyHints::Hint& hint : hints)
        total += hintWidth(hint);
    return total;
}

}

SettingsKeyHints::SettingsKeyHints(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsKeyHints"));
    setFixedHeight(36);
    followTextSize(this);
}

const QList<QList<SettingsKeyHints::Hint>>& SettingsKeyHints::lists()
{
    static const QList<Hint> medium{{QStringLiteral("↑ ↓"), QStringLiteral("move")},
        {QStringLiteral("space"), QStringLiteral("switch")}, {QStringLiteral("← →"), QStringLiteral("change")},
        {QStringLiteral("return"), QStringLiteral("open")}, {QStringLiteral("del"), QStringLiteral("remove")}};
    // The order matters, because fitting stops at the first match: a shorter list placed earlier
    // would hide the longer ones after it. `medium` is declared first since the widest list is
    // built from it.
    static const QList<QList<Hint>> all{medium + QList<Hint>{{QStringLiteral("1–6"), QStringLiteral("area")}}, medium,
        {{QStringLiteral("↑ ↓"), QStringLiteral("move")}, {QStringLiteral("← →"), QStringLiteral("change")},
            {QStringLiteral("return"), QStringLiteral("open")}}};
    return all;
}

QList<SettingsKeyHints::Hint> SettingsKeyHints::fitting(double width)
{
    for (const QList<Hint>& hints : lists()) {
        if (listWidth(hints) <= width)
            return hints;
    }
    // Even when the shortest list is too wide it is returned, so the strip is never left empty.
    return lists().last();
}

// The hint asks only for the shortest list, leaving the longer ones to widths that happen to allow
// them. Rounding up keeps it from falling a fraction short.
QSize SettingsKeyHints::sizeHint() const { return {int(std::ceil(listWidth(lists().last()))), 36}; }

void SettingsKeyHints::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, width(), 1), Palette::rule);
    const QList<Hint> hints = fitting(width());
    // listWidth includes the inset on both sides, so the left one is added back to reach the first
    // chip. A list 400 wide in a widget of 600 starts at 100 plus the inset.
    double x = (width() - listWidth(hints)) / 2 + inset;
    const double top = (height() - chipHeight) / 2;
    for (const Hint& hint : hints) {
        const double keyWidth = QFontMetricsF(keyFont()).horizontalAdvance(hint.first) + 2 * chipSides;
        const QRectF chip(x, top, keyWidth, chipHeight);
        Surfaces::fill(painter, chip, 4, Palette::white(0.06));
        painter.setFont(keyFont());
        painter.setPen(Palette::soft);
        painter.drawText(chip, Qt::AlignCenter, hint.first);
        x += keyWidth + wordGap;
        const double wordWidth = QFontMetricsF(wordFont()).horizontalAdvance(hint.second);
        painter.setFont(wordFont());
        painter.setPen(Palette::faint);
        // The box is one unit wider than the measured word, so rounding cannot cut its last
        // letter; x still advances by the measured width.
        painter.drawText(QRectF(x, top, wordWidth + 1, chipHeight), Qt::AlignVCenter | Qt::AlignLeft, hint.second);
        x += wordWidth + gap;
    }
}
