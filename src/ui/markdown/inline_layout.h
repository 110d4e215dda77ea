#pragma once

#include "markdown/inline_text.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QTextLayout>

#include <memory>

class QPainter;

// One piece of running text laid out with its styles: code spans on a quiet
// background in the bright colour, links in the accent colour and
// underlined, host hints muted, strong, emphasis and strikethrough in the
// font. Text from other people is never read as HTML: the runs only become
// ranges of formats over plain text.
//
// GUI thread only.
class InlineLayout {
public:
    InlineLayout(const InlineText& text, const QFont& font, QColor colour, double lineSpacing,
        Qt::Alignment alignment = Qt::AlignLeft);

    // Lays the text out at `width`; returns the height.
    double layout(double width);
    double height() const { return m_height; }
    // The baseline of the first line, from the top.
    double firstBaseline() const;
    void draw(QPainter& painter, QPointF topLeft) const;
    // The link address under `point` (relative to the top left), or empty.
    QString linkAt(QPointF point) const;

private:
    InlineText m_text;
    std::unique_ptr<QTextLayout> m_layout;
    QColor m_colour;
    double m_lineSpacing;
    Qt::Alignment m_alignment;
    double m_height = 0;
    double m_width = -1;
};
