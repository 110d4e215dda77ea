/*
 * Draws texts from laid-out pieces kept per font and falls back to plain drawing for texts too
 * long to keep; either way the baseline lies at the given point and the advance is returned.
 */
#include "ui/kit/shaped_texts.h"

#include <QPainter>

#include <map>

namespace {

// A few screens of code lines' pieces.
constexpr qsizetype shapedAtMost = 6000;
// Longer pieces (a minified line) would hold their glyphs' memory for little gain.
constexpr qsizetype longestKept = 2000;

}

ShapedTexts& ShapedTexts::in(const QFont& font)
{
    // A std::map leaves its nodes in place, so references handed out stay valid when sets for
    // other fonts are added.
    static std::map<QString, ShapedTexts> shaped;
    return shaped.try_emplace(font.key(), font).first->second;
}

ShapedTexts::ShapedTexts(const QFont& font)
    : m_metrics(font)
    , m_shaped(shapedAtMost)
{
}

double ShapedTexts::draw(QPainter& painter, const QPointF& baseline, const QString& text)
{
    if (text.size() > longestKept) {
        painter.drawText(baseline, text);
        return m_metrics.horizontalAdvance(text);
    }
    const Shaped& piece = m_shaped.get(text, [this](const QString& made) {
        Shaped shaped;
        shaped.text.setText(made);
        shaped.text.setTextFormat(Qt::PlainText);
        shaped.text.setPerformanceHint(QStaticText::AggressiveCaching);
        shaped.advance = m_metrics.horizontalAdvance(made);
        return shaped;
    });
    // Static text is placed by its top left corner, so the ascent is taken off the baseline.
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - m_metrics.ascent()), piece.text);
    return piece.advance;
}
