/*
 * Breaks plain text into lines and measures, paints and selects by those lines. Measuring,
 * painting, hit testing and copying all call wrap() afresh with the same text, style and width, so
 * their line numbers agree; nothing is cached. The widget keeps its selection as shown lines and
 * columns, and translates it to offsets in the whole text only when the selected text is asked
 * for. A change to the width or line step in one place must therefore be made in the others too.
 */
#include "ui/kit/text_block.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// One line as shown. In a cut line `text` ends with the ellipsis, so its end no longer matches the
// whole text at `start` plus the column; offsetOf() allows for that.
struct Line {
    QString text;
    double width;
    qsizetype start = 0; // where the line's text begins in the whole text
    bool cut = false; // the last line shown, cut short with "…"
};

// The text broken into lines of at most `width`, the last cut with "…" when the
// limit of lines leaves text over.
QList<Line> wrap(const QString& text, const TextStyle& style, double width)
{
    QList<Line> lines;
    const QFontMetricsF metrics(style.font);
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    // Where the current paragraph starts in the whole text. The 1 added after each paragraph
    // stands for the newline that split() took away: "ab\ncd" gives starts 0 and 3.
    qsizetype offset = 0;
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        QTextLayout layout(paragraphs[p], style.font);
        QTextOption option;
        // A word wider than the line is broken inside rather than left to run past the edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1.0, width));
            const QString piece = paragraphs[p].mid(line.textStart(), line.textLength());
            // The cut waits until a line beyond the limit turns up, so text that fills exactly
            // maxLines lines keeps its last line whole.
            if (style.maxLines > 0 && lines.size() == style.maxLines) {
                Line& last = lines.last();
                // One "…" after the line when it fits, else the line cut to make room.
                QString cut = last.text;
                while (!cut.isEmpty() && cut.back().isSpace())
                    cut.chop(1);
                cut += QStringLiteral("\u2026");
                // The two added ellipses make the string wider than the limit for certain, so
                // elidedText() has to shorten it. The line by itself might fit and would come back
                // with no mark of the cut.
                last.text = metrics.horizontalAdvance(cut) <= width
                    ? cut
                    : metrics.elidedText(last.text + QStringLiteral("\u2026\u2026"), Qt::ElideRight, width);
                last.width = metrics.horizontalAdvance(last.text);
                last.cut = true;
                layout.endLayout();
                return lines;
            }
            // The natural width is kept, not the width wrapped at, because lineLeft() and
            // measure() need the room the line really takes.
            lines.append({piece, line.naturalTextWidth(), offset + line.textStart()});
        }
        layout.endLayout();
        offset += paragraphs[p].size() + 1;
    }
    return lines;
}

double lineLeft(const Line& line, const TextStyle& style, const QRectF& rect)
{
    if (style.alignment & Qt::AlignHCenter)
        return rect.left() + (rect.width() - line.width) / 2;
    if (style.alignment & Qt::AlignRight)
        return rect.left() + rect.width() - line.width;
    return rect.left();
}

// The offset in the whole text of `column` of the shown `line`: the end of a
// cut line stands for the end of the text.
qsizetype offsetOf(const Line& line, qsizetype column, const QString& text)
{
    if (line.cut && column >= line.text.size())
        return text.size();
    // Column 3 of a line that starts at 10 is offset 13. The cap keeps the result within the text.
    return std::min(line.start + column, text.size());
}
}

QSizeF TextPainting::measure(const QString& text, const TextStyle& style, double width)
{
    const QList<Line> lines = wrap(text, style, width);
    const QFontMetricsF metrics(style.font);
    double widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, line.width);
    const double height =
        double(lines.size()) * metrics.height() + double(std::max<qsizetype>(0, lines.size() - 1)) * style.lineSpacing;
    return {std::ceil(widest), std::ceil(height)};
}

double TextPainting::naturalWidth(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return std::ceil(widest);
}

void TextPainting::paint(QPainter& painter, const QRectF& rect, const QString& text, const TextStyle& style)
{
    const QFontMetricsF metrics(style.font);
    painter.save();
    painter.setFont(style.font);
    painter.setPen(style.colour);
    // Only the rect's top, left and width matter here; its height is not looked at, so long text
    // runs on below it.
    double y = rect.top();
    for (const Line& line : wrap(text, style, rect.width())) {
        // drawText() takes the baseline, which lies one ascent below the line's top.
        painter.drawText(QPointF(lineLeft(line, style, rect), y + metrics.ascent()), line.text);
        y += metrics.height() + style.lineSpacing;
    }
    painter.restore();
}

TextBlock::TextBlock(const QString& text, TextStyle style, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_style(std::move(style))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout would not ask heightForWidth(), and the block would not grow as
    // it gets narrower.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Painted text: a screen reader hears it as the block's name.
    setAccessibleName(m_text);
}

void TextBlock::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The selection counts in lines and columns of the old text, which would point at other
    // characters in the new one.
    m_selection.clear();
    setAccessibleName(m_text);
    updateGeometry();
    update();
}

void TextBlock::setStyle(const TextStyle& style)
{
    m_style = style;
    updateGeometry();
    update();
}

void TextBlock::setWrapWidth(double width)
{
    // Zero or less means no limit, since the code that reads it tests for a value above 0.
    m_wrapWidth = width;
    updateGeometry();
}

QSize TextBlock::sizeHint() const
{
    double width = TextPainting::naturalWidth(m_text, m_style.font);
    if (m_wrapWidth > 0)
        width = std::min(width, m_wrapWidth);
    // Wrapped lines can come out narrower than the width they were wrapped at, so the hint is
    // widened back to it: natural width 300, wrap width 200 and a widest line of 180 give a hint
    // 200 wide.
    return TextPainting::measure(m_text, m_style, width).toSize().expandedTo(QSize(int(width), 0));
}

// The zero width lets a layout squeeze the block; the height is what the text needs at the present
// width.
QSize TextBlock::minimumSizeHint() const { return {0, heightForWidth(std::max(1, width()))}; }

int TextBlock::heightForWidth(int width) const
{
    // Limited in the same way as in textArea(), so the height suits the lines that get painted.
    double w = width;
    if (m_wrapWidth > 0)
        w = std::min(w, m_wrapWidth);
    return int(std::ceil(TextPainting::measure(m_text, m_style, w).height()));
}

QRectF TextBlock::textArea() const
{
    const double w = width();
    // With a widget 300 wide and a wrap width of 200, the area starts at 50 when centred, 100 when
    // aligned right and 0 otherwise.
    if (m_wrapWidth > 0 && m_wrapWidth < w) {
        // Wrapped narrower than the widget: the lines sit as the alignment says.
        const double left = m_style.alignment & Qt::AlignHCenter ? (w - m_wrapWidth) / 2
            : m_style.alignment & Qt::AlignRight                 ? w - m_wrapWidth
                                                                 : 0;
        return QRectF(left, 0, m_wrapWidth, height());
    }
    return QRectF(0, 0, w, height());
}

void TextBlock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area = textArea();
    TextPainting::paint(painter, area, m_text, m_style);
    if (m_selection.isEmpty())
        return;
    const QFontMetricsF metrics(m_style.font);
    const QList<Line> lines = wrap(m_text, m_style, area.width());
    double y = area.top();
    for (int i = 0; i < int(lines.size()); ++i) {
        const Line& line = lines[i];
        if (const auto columns = m_selection.columnsOf(i, line.text.size()))
            PaintedSelection::paint(painter, m_style.font,
                QRectF(lineLeft(line, m_style, area), y, 0, metrics.height()), line.text, *columns);
        // The same step as in TextPainting::paint(), or the selection would drift off its lines.
        y += metrics.height() + m_style.lineSpacing;
    }
}

void TextBlock::setSelectable(bool selectable)
{
    m_selectable = selectable;
    // Key presses go to the focused widget, so a click has to bring focus here before the copy key
    // can work.
    setFocusPolicy(selectable ? Qt::ClickFocus : Qt::NoFocus);
    setCursor(selectable ? Qt::IBeamCursor : Qt::ArrowCursor);
    if (!selectable)
        clearSelection();
}

void TextBlock::clearSelection()
{
    m_selection.clear();
    update();
}

TextSpot TextBlock::spotAt(const QPointF& point) const
{
    const QRectF area = textArea();
    const QList<Line> lines = wrap(m_text, m_style, area.width());
    if (lines.isEmpty())
        return {};
    const QFontMetricsF metrics(m_style.font);
    const double pitch = metrics.height() + m_style.lineSpacing;
    const int index = std::clamp(int(std::floor((point.y() - area.top()) / pitch)), 0, int(lines.size()) - 1);
    const Line& line = lines[index];
    return {index, PaintedSelection::columnAt(metrics, line.text, point.x() - lineLeft(line, m_style, area))};
}

QPointF TextBlock::spotPoint(int line, qsizetype column) const
{
    const QRectF area = textArea();
    const QList<Line> lines = wrap(m_text, m_style, area.width());
    // A line that is not shown gives a null point.
    if (line < 0 || line >= lines.size())
        return {};
    const QFontMetricsF metrics(m_style.font);
    const Line& shown = lines[line];
    return {lineLeft(shown, m_style, area) + metrics.horizontalAdvance(shown.text.left(column)),
        area.top() + line * (metrics.height() + m_style.lineSpacing) + metrics.height() / 2};
}

// Takes one slice of the original text, from the first selected column to the last, so real
// newlines are kept and wrapping adds none. If "one two" wraps after the space, a selection from
// column 1 of the first line to column 2 of the second covers offsets 1 to 6: "ne tw".
QString TextBlock::selectedText() const
{
    const QList<Line> lines = wrap(m_text, m_style, textArea().width());
    std::optional<qsizetype> from;
    qsizetype to = 0;
    for (int i = 0; i < int(lines.size()); ++i) {
        const auto columns = m_selection.columnsOf(i, lines[i].text.size());
        if (!columns)
            continue;
        if (!from)
            from = offsetOf(lines[i], columns->first, m_text);
        to = offsetOf(lines[i], columns->second, m_text);
    }
    return from ? m_text.mid(*from, to - *from) : QString();
}

void TextBlock::mousePressEvent(QMouseEvent* event)
{
    if (!m_selectable) {
        // QWidget ignores the press, so it travels on to the parent.
        QWidget::mousePressEvent(event);
        return;
    }
    // Handled before the selection is touched, so the menu gets the text selected so far.
    if (event->button() == Qt::RightButton) {
        PaintedSelection::openMenu(this, event->position(), selectedText());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_selection.start(spotAt(event->position()));
    m_selecting = true;
    update();
}

void TextBlock::mouseMoveEvent(QMouseEvent* event)
{
    // The button is checked as well as the flag, so a move without the left button held extends
    // nothing.
    if (!m_selecting || !event->buttons().testFlag(Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    m_selection.extend(spotAt(event->position()));
    update();
}

void TextBlock::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_selectable) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_selecting = false;
}

void TextBlock::keyPressEvent(QKeyEvent* event)
{
    // A key that copyOnKey() does not take goes on to the default handling.
    if (!m_selectable || !PaintedSelection::copyOnKey(event, selectedText()))
        QWidget::keyPressEvent(event);
}
