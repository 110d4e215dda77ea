#include "ui/kit/text_widths.h"

#include <map>
#include <utility>

namespace {

constexpr qsizetype keptAtMost = 20000;

}

TextWidths& TextWidths::in(const QFont& font)
{
    static std::map<QString, TextWidths> widths;
    return widths.try_emplace(font.key(), font).first->second;
}

TextWidths::TextWidths(const QFont& font)
    : m_metrics(font)
{
}

double TextWidths::of(const QString& text)
{
    if (const auto found = m_recent.constFind(text); found != m_recent.cend())
        return *found;
    if (m_recent.size() > keptAtMost)
        m_older = std::exchange(m_recent, {});
    const auto kept = m_older.constFind(text);
    const double width = kept != m_older.cend() ? *kept : m_metrics.horizontalAdvance(text);
    m_recent.insert(text, width);
    return width;
}
