/*
 * Measures each text once per font and answers repeats from a bounded store; the sets of widths
 * live until the program ends.
 */
#include "ui/kit/text_widths.h"

#include <map>

namespace {

constexpr qsizetype keptAtMost = 20000;

}

TextWidths& TextWidths::in(const QFont& font)
{
    // std::map nodes don't move, so references handed out earlier survive new fonts.
    static std::map<QString, TextWidths> widths;
    return widths.try_emplace(font.key(), font).first->second;
}

TextWidths::TextWidths(const QFont& font)
    : m_metrics(font)
    , m_widths(keptAtMost)
{
}

double TextWidths::of(const QString& text)
{
    return m_widths.get(text, [this](const QString& piece) { return m_metrics.horizontalAdvance(piece); });
}
