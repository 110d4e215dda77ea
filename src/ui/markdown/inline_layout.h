#pragma once

#include "markdown/inline_text.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QTextLayout>

#include <memory>
#include <utility>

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

    // The text as shown, with line feeds where the source breaks lines.
    QString shownText() const { return m_text.plain(); }
    qsizetype length() const { return m_text.plain().size(); }
    // The caret position nearest to `point` (relative to the top left), or
    // with `onCharacter` the character under it: a point above the text
    // gives its start, one below its end.
    int positionAt(QPointF point, bool onCharacter = false) const;
    // The word holding the character at `position` as [start, end); an
    // empty range when that character is no letter, digit or underscore.
    std::pair<int, int> wordAt(int position) const;
    // The selected characters [start, end), painted on `fill` in `ink`;
    // an empty range selects nothing.
    void setSelection(int start, int end, QColor fill, QColor ink);

private:
    InlineText m_text;
    std::unique_ptr<QTextLayout> m_layout;
    QColor m_colour;
    double m_lineSpacing;
    Qt::Alignment m_alignment;
    double m_height = 0;
    double m_width = -1;
    QTextLayout::FormatRange m_selection;
};
