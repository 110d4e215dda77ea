#include "ui/kit/kit_label.h"

#include "ui/kit/fonts.h"
#include "ui/kit/text_size.h"

#include <QFontMetricsF>
#include <QPainter>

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
    if (m_style.elide == Qt::ElideNone || metrics.horizontalAdvance(text()) <= contentsRect().width() + 1)
        return text();
    return metrics.elidedText(text(), m_style.elide, contentsRect().width());
}

QSize KitLabel::minimumSizeHint() const
{
    if (m_style.elide == Qt::ElideNone)
        return QLabel::minimumSizeHint();
    return {0, QLabel::minimumSizeHint().height()};
}

void KitLabel::paintEvent(QPaintEvent* event)
{
    if (m_style.elide == Qt::ElideNone) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_style.colour);
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}
