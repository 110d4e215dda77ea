#include "ui/kit/shaped_texts.h"

#include <QPainter>

#include <map>
#include <utility>

namespace {

// A few screens of code lines' pieces.
constexpr qsizetype shapedAtMost = 6000;
// Longer pieces (a minified line) would hold their glyphs' memory for little gain.
constexpr qsizetype longestKept = 2000;

}

ShapedTexts& ShapedTexts::in(const QFont& font)
{
    static std::map<QString, ShapedTexts> shaped;
    return shaped.try_emplace(font.key(), font).first->second;
}

ShapedTexts::ShapedTexts(const QFont& font)
    : m_metrics(font)
{
}

const ShapedTexts::Shaped& ShapedTexts::shaped(const QString& text)
{
    if (const auto found = m_recent.constFind(text); found != m_recent.cend())
        return *found;
    if (m_recent.size() > shapedAtMost)
        m_older = std::exchange(m_recent, {});
    Shaped made;
    if (const auto kept = m_older.constFind(text); kept != m_older.cend()) {
        made = *kept;
    } else {
        made.text.setText(text);
        made.text.setTextFormat(Qt::PlainText);
        made.text.setPerformanceHint(QStaticText::AggressiveCaching);
        made.advance = m_metrics.horizontalAdvance(text);
    }
    return *m_recent.insert(text, made);
}

double ShapedTexts::draw(QPainter& painter, const QPointF& baseline, const QString& text)
{
    if (text.size() > longestKept) {
        painter.drawText(baseline, text);
        return m_metrics.horizontalAdvance(text);
    }
    const Shaped& piece = shaped(text);
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - m_metrics.ascent()), piece.text);
    return piece.advance;
}
