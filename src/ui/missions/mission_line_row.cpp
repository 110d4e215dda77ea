/*
 * Draws one line of a mission's log, either as Markdown for the agent's words or as a sign
 * followed by selectable plain text. The constructor builds the child widgets and sets margins
 * that leave room for what ChatRowLook paints, and paintEvent then paints that look behind them.
 * Both take the first line's height from firstLineHeight, which keeps the painted words and the
 * child text on one baseline.
 */
#include "ui/missions/mission_line_row.h"

#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/markdown/markdown_view.h"
#include "ui/missions/chat_line_row.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

using Kind = MissionLine::Kind;

constexpr int foldAfterBlocks = 400;

struct Glyph {
    QString sign;
    QColor signColour;
    QColor text;
};

// The signs and colours of plain lines. Agent lines do not get here, as the constructor returns
// before asking, so the fallback at the end serves prompts. Leaving out a default lets the
// compiler warn when a new kind is not handled.
Glyph glyphOf(Kind kind)
{
    switch (kind) {
    case Kind::step:
        return {QStringLiteral("$"), Palette::faint, Palette::text};
    case Kind::success:
        return {QStringLiteral("✓"), Palette::good, Palette::good};
    case Kind::error:
        return {QStringLiteral("✕"), Palette::danger, Palette::danger};
    case Kind::outputError:
        return {QStringLiteral("·"), Palette::faint, Palette::danger};
    case Kind::output:
        return {QStringLiteral("·"), Palette::faint, Palette::dim};
    case Kind::info:
        return {QStringLiteral("·"), Palette::faint, Palette::faint};
    case Kind::agent:
    case Kind::prompt:
        break;
    }
    return {QStringLiteral("·"), Palette::faint, Palette::soft};
}

}

MissionLineRow::MissionLineRow(const MissionLine& line, bool nested, ChatRowLook look, QWidget* parent)
    : QWidget(parent)
    , m_look(std::move(look))
    , m_size(nested ? 12.0 : 13.0)
{
    // The text wraps, so the row's height depends on its width; without this flag a layout would
    // not ask for the height at the width it gives.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* layout = new QHBoxLayout(this);
    const double inset = ChatLineRow::sideInset;
    // The width of the painted time and its gap, kept free by the right margin so the text does
    // not run under it.
    const double when = ChatRowLook::whenGap + QFontMetricsF(chatWhenFont()).horizontalAdvance(m_look.when);
    // The first line of text stands where a one-line row's would.
    const double lift = (firstLineHeight() - QFontMetricsF(monoFont(m_size)).height()) / 2;
    layout->setContentsMargins(int(inset + m_look.contentLeft()), int(ChatRowLook::padding + lift), int(inset + when),
        int(ChatRowLook::padding));
    layout->setSpacing(Spacing::base);
    if (line.kind == Kind::agent) {
        layout->addWidget(new MarkdownView(line.text, foldAfterBlocks, std::nullopt, true), 1);
        return;
    }
    const Glyph glyph = glyphOf(line.kind);
    layout->addWidget(new KitLabel(glyph.sign, {.size = m_size, .colour = glyph.signColour}), 0, Qt::AlignTop);
    // A nested line is dim whatever its kind, while its sign keeps the kind's colour, so a nested
    // error still shows a red cross.
    auto* text = new KitLabel(line.text, {.size = m_size, .colour = nested ? Palette::dim : glyph.text});
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Clicked, it takes the keyboard, so Ctrl+C copies what the drag selected.
    text->setFocusPolicy(Qt::ClickFocus);
    QPalette colours = text->palette();
    colours.setColor(QPalette::Highlight, Palette::selection);
    colours.setColor(QPalette::HighlightedText, Palette::bright);
    text->setPalette(colours);
    // The width comes from the row and not from the text's length, so a long line wraps instead of
    // widening the column.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->setObjectName(QStringLiteral("lineText"));
    layout->addWidget(text, 1, Qt::AlignTop);
    m_text = text;
}

// The taller of the text's font and the name's font, as both may stand on the first line.
double MissionLineRow::firstLineHeight() const
{
    return std::max(QFontMetricsF(monoFont(m_size)).height(), QFontMetricsF(chatNameFont()).height());
}

void MissionLineRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF row(ChatLineRow::sideInset, ChatRowLook::padding, width() - 2 * ChatLineRow::sideInset,
        height() - 2 * ChatRowLook::padding);
    const QFontMetricsF metrics(monoFont(m_size));
    // Centres the text's ascent and descent in the first line: at height 18, ascent 11 and descent
    // 3 this is (18 + 11 - 3) / 2 = 13 below the row's top. The child text, 14 high and lifted by
    // 2, has its baseline at 2 + 11 = 13 as well, so a change to one formula needs the other.
    const double baseline = row.top() + (firstLineHeight() + metrics.ascent() - metrics.descent()) / 2;
    m_look.paint(painter, row, baseline);
}
