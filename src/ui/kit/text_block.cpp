#include "ui/kit/text_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

struct Line {
    QString text;
    double width;
};

// The text broken into lines of at most `width`, the last cut with "…" when the
// limit of lines leaves text over.
QList<Line> wrap(const QString& text, const TextStyle& style, double width)
{
    QList<Line> lines;
    const QFontMetricsF metrics(style.font);
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        QTextLayout layout(paragraphs[p], style.font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1.0, width));
            const QString piece = paragraphs[p].mid(line.textStart(), line.textLength());
            if (style.maxLines > 0 && lines.size() == style.maxLines) {
                Line& last = lines.last();
                // One "…" after the line when it fits, else the line cut to make room.
                QString cut = last.text;
                while (!cut.isEmpty() && cut.back().isSpace())
                    cut.chop(1);
                cut += QStringLiteral("\u2026");
                last.text = metrics.horizontalAdvance(cut) <= width
                    ? cut
                    : metrics.elidedText(last.text + QStringLiteral("\u2026\u2026"), Qt::ElideRight, width);
                last.width = metrics.horizontalAdvance(last.text);
                layout.endLayout();
                return lines;
            }
            lines.append({piece, line.naturalTextWidth()});
        }
        layout.endLayout();
    }
    return lines;
}

}

QSizeF TextPainting::measure(const QString& text, const TextStyle& style, double width)
{
    const QList<Line> lines = wrap(text, style, width);
    const QFontMetricsF metrics(style.font);
    double widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, line.width);
    const double height = double(lines.size()) * metrics.height() + double(std::max<qsizetype>(0, lines.size() - 1)) * style.lineSpacing;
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
    double y = rect.top();
    for (const Line& line : wrap(text, style, rect.width())) {
        double x = rect.left();
        if (style.alignment & Qt::AlignHCenter)
            x += (rect.width() - line.width) / 2;
        else if (style.alignment & Qt::AlignRight)
            x += rect.width() - line.width;
        painter.drawText(QPointF(x, y + metrics.ascent()), line.text);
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
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TextBlock::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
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
    m_wrapWidth = width;
    updateGeometry();
}

QSize TextBlock::sizeHint() const
{
    double width = TextPainting::naturalWidth(m_text, m_style.font);
    if (m_wrapWidth > 0)
        width = std::min(width, m_wrapWidth);
    return TextPainting::measure(m_text, m_style, width).toSize().expandedTo(QSize(int(width), 0));
}

QSize TextBlock::minimumSizeHint() const
{
    return {0, heightForWidth(std::max(1, width()))};
}

int TextBlock::heightForWidth(int width) const
{
    double w = width;
    if (m_wrapWidth > 0)
        w = std::min(w, m_wrapWidth);
    return int(std::ceil(TextPainting::measure(m_text, m_style, w).height()));
}

void TextBlock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    double w = width();
    QRectF area(0, 0, w, height());
    if (m_wrapWidth > 0 && m_wrapWidth < w) {
        // Wrapped narrower than the widget: the lines sit as the alignment says.
        const double left = m_style.alignment & Qt::AlignHCenter ? (w - m_wrapWidth) / 2 : m_style.alignment & Qt::AlignRight ? w - m_wrapWidth : 0;
        area = QRectF(left, 0, m_wrapWidth, height());
    }
    TextPainting::paint(painter, area, m_text, m_style);
}
