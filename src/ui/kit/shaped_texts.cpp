#include "ui/kit/shaped_texts.h"

#include <QFontMetricsF>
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
    : m_ascent(QFontMetricsF(font).ascent())
{
}

const QStaticText& ShapedTexts::shaped(const QString& text)
{
    if (const auto found = m_recent.constFind(text); found != m_recent.cend())
        return *found;
    if (m_recent.size() > shapedAtMost)
        m_older = std::exchange(m_recent, {});
    QStaticText made;
    if (const auto kept = m_older.constFind(text); kept != m_older.cend()) {
        made = *kept;
    } else {
        made.setText(text);
        made.setTextFormat(Qt::PlainText);
        made.setPerformanceHint(QStaticText::AggressiveCaching);
    }
    return *m_recent.insert(text, made);
}

void ShapedTexts::draw(QPainter& painter, const QPointF& baseline, const QString& text)
{
    if (text.size() > longestKept)
        painter.drawText(baseline, text);
    else
        painter.drawStaticText(QPointF(baseline.x(), baseline.y() - m_ascent), shaped(text));
}
