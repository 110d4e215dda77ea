/*
 * Shows plain text in a given style, follows the shared text size and shortens the text when the
 * style elides. setText() keeps the given text beside the possibly upper-cased one that QLabel
 * holds. shownText() works from QLabel's text at each paint, so a new width or font needs no
 * stored result to be renewed.
 */
#include "ui/kit/kit_label.h"

#include "ui/kit/fonts.h"
#include "ui/kit/text_size.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

KitLabel::KitLabel(const QString& text, Style style, QWidget* parent)
    : QLabel(parent)
    , m_style(style)
{
    setTextFormat(Qt::PlainText);
    // Inside a button a label would otherwise draw in the button's text role.
    setForegroundRole(QPalette::WindowText);
    setColour(style.colour);
    applyFont();
    setText(text);
    connect(&TextSize::shared(), &TextSize::indexChanged, this, &KitLabel::applyFont);
}

void KitLabel::setText(const QString& text)
{
    m_text = text;
    QLabel::setText(m_style.upper ? text.toUpper() : text);
}

void KitLabel::setColour(const QColor& colour)
{
    m_style.colour = colour;
    // Starting from the current palette leaves its other roles as they are.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::Text, colour);
    setPalette(colours);
}

void KitLabel::applyFont()
{
    QFont font = m_style.mono ? monoFont(m_style.size, m_style.weight) : plainFont(m_style.size, m_style.weight);
    if (m_style.tracking != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_style.tracking);
    setFont(font);
}

QString KitLabel::shownText() const
{
    const QFontMetricsF metrics(font());
    // Layouts round widths to whole pixels: a text within a pixel of fitting fits.
    const auto fits = [&](const QString& shown) {
        return metrics.horizontalAdvance(shown) <= contentsRect().width() + 1;
    };
    if (m_style.elide == Qt::ElideNone || fits(text()))
        return text();
    if (m_style.wholeSentences && m_style.elide == Qt::ElideRight) {
        // Adds one sentence at a time and keeps the longest run that fits. If "Saved. Two files
        // changed. See the log." has room for two sentences, the result is "Saved. Two files
        // changed." without an ellipsis. When even the first is too wide, longest stays empty and
        // the text is elided below.
        QTextBoundaryFinder sentences(QTextBoundaryFinder::Sentence, text());
        QString longest;
        for (qsizetype end = sentences.toNextBoundary(); end > 0 && end < text().size();
             end = sentences.toNextBoundary()) {
            const QString leading = text().left(end).trimmed();
            if (!fits(leading))
                break;
            longest = leading;
        }
        if (!longest.isEmpty())
            return longest;
    }
    return metrics.elidedText(text(), m_style.elide, contentsRect().width());
}

QSize KitLabel::minimumSizeHint() const
{
    if (m_style.elide == Qt::ElideNone)
        return QLabel::minimumSizeHint();
    // A minimum width of 0 lets a layout make the label narrower than its text, which is then
    // shortened; the height is still kept.
    return {0, QLabel::minimumSizeHint().height()};
}

void KitLabel::paintEvent(QPaintEvent* event)
{
    if (m_style.elide == Qt::ElideNone) {
        QLabel::paintEvent(event);
        return;
    }
    // QLabel would draw its full text, so an eliding label paints the shortened one itself, with
    // the label's own font, colour and alignment.
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_style.colour);
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}
