/*
 * Lays styled runs out as one plain string, so that a character index means the same place in the
 * runs, the format ranges, the selection and the hit tests. The constructor sets text and formats;
 * layout() then makes the lines, and until it has run there is nothing to draw or hit. The
 * selection is stored apart and laid over the text only while drawing, so changing it needs no new
 * layout, just a repaint by the owner.
 */
#include "ui/markdown/inline_layout.h"

#include "ui/kit/palette.h"

#include <QPainter>
#include <QTextLine>

namespace {

// A text layout breaks lines only at line separators; a line feed would show
// as nothing at all.
QString laidOutText(const InlineText& text)
{
    QString plain = text.plain();
    // One character replaces one character, so offsets counted in the runs stay valid in the
    // laid-out text.
    plain.replace(u'\n', QChar::LineSeparator);
    return plain;
}

}

InlineLayout::InlineLayout(
    const InlineText& text, const QFont& font, QColor colour, double lineSpacing, Qt::Alignment alignment)
    : m_text(text)
    , m_layout(std::make_unique<QTextLayout>(laidOutText(text), font))
    , m_colour(colour)
    , m_lineSpacing(lineSpacing)
    , m_alignment(alignment)
{
    QList<QTextLayout::FormatRange> formats;
    // Start of the current run within the joined text; it relies on the runs following each other
    // there without gaps.
    int at = 0;
    for (const InlineRun& run : std::as_const(text.runs)) {
        QTextLayout::FormatRange range;
        range.start = at;
        range.length = int(run.text.size());
        at += range.length;
        QTextCharFormat& format = range.format;
        format.setForeground(colour);
        if (run.strong)
            format.setFontWeight(QFont::Bold);
        if (run.emphasis)
            format.setFontItalic(true);
        if (run.strike)
            format.setFontStrikeOut(true);
        // Order decides the colour, as later settings replace earlier ones: a code span inside a
        // link keeps its background but takes the link's colour, and a hint's colour beats both.
        if (run.code) {
            format.setBackground(Palette::white(0.08));
            format.setForeground(Palette::bright);
        }
        if (!run.link.isEmpty()) {
            format.setForeground(Palette::accent);
            format.setFontUnderline(true);
            format.setAnchorHref(run.link);
            format.setAnchor(true);
        }
        if (run.hint)
            format.setForeground(Palette::faint);
        formats.append(range);
    }
    m_layout->setFormats(formats);
    QTextOption option(m_alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
}

double InlineLayout::layout(double width)
{
    // A repeated width returns the stored height without breaking lines again. The initial width
    // of -1 lets a first call with 0 through.
    if (width == m_width)
        return m_height;
    m_width = width;
    m_layout->clearLayout();
    m_layout->beginLayout();
    double y = 0;
    bool first = true;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(std::max(1.0, width));
        if (!first)
            y += m_lineSpacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
        first = false;
    }
    m_layout->endLayout();
    m_height = y;
    return m_height;
}

double InlineLayout::firstBaseline() const { return m_layout->lineCount() > 0 ? m_layout->lineAt(0).ascent() : 0; }

void InlineLayout::draw(QPainter& painter, QPointF topLeft) const
{
    painter.setPen(m_colour);
    if (m_selection.length > 0)
        m_layout->draw(&painter, topLeft, {m_selection});
    else
        m_layout->draw(&painter, topLeft);
}

int InlineLayout::positionAt(QPointF point, bool onCharacter) const
{
    const int lines = m_layout->lineCount();
    if (lines == 0 || point.y() < 0)
        return 0;
    for (int i = 0; i < lines; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        // The gap under a line belongs to it.
        const bool last = i + 1 == lines;
        if (last || point.y() < m_layout->lineAt(i + 1).y()) {
            if (last && point.y() >= line.y() + line.height())
                return int(length());
            return line.xToCursor(
                point.x(), onCharacter ? QTextLine::CursorOnCharacter : QTextLine::CursorBetweenCharacters);
        }
    }
    return int(length());
}

std::pair<int, int> InlineLayout::wordAt(int position) const
{
    const QString text = m_layout->text();
    const auto isWord = [&text](int at) {
        return at >= 0 && at < text.size() && (text.at(at).isLetterOrNumber() || text.at(at) == u'_');
    };
    int start = position;
    // A position past the end counts as no word character too, so it gives an empty range.
    if (!isWord(start))
        return {position, position};
    int end = start;
    // In "foo_bar baz", position 5 walks back to 0 and forward to 7, which gives [0, 7).
    while (isWord(start - 1))
        --start;
    while (isWord(end))
        ++end;
    return {start, end};
}

void InlineLayout::setSelection(int start, int end, QColor fill, QColor ink)
{
    m_selection.start = start;
    // A reversed range becomes length 0, which draw() treats as no selection.
    m_selection.length = std::max(0, end - start);
    m_selection.format = QTextCharFormat();
    m_selection.format.setBackground(fill);
    m_selection.format.setForeground(ink);
}

QString InlineLayout::linkAt(QPointF point) const
{
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        // The natural rectangle covers only the text itself. Without this test a point in the
        // blank space beside a short line would be matched to its nearest character, and so
        // perhaps to a link.
        if (!line.naturalTextRect().contains(point))
            continue;
        const int position = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
        int at = 0;
        for (const InlineRun& run : m_text.runs) {
            // Runs are half-open ranges, so a boundary position belongs to the later run. A run
            // without a link ends the search with an empty address.
            if (position >= at && position < at + run.text.size())
                return run.link;
            at += int(run.text.size());
        }
    }
    return {};
}
