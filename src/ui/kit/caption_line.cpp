/*
 * Paints one line of caption text, shortened to the widget's current width at each paint, while
 * the size hint asks for room for the full text.
 */
#include "ui/kit/caption_line.h"

#include "ui/kit/palette.h"

#include <QFontMetricsF>
#include <QPainter>

CaptionLine::CaptionLine(const QString& text, const QFont& font, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CaptionLine::setShown(bool shown) { setVisible(shown); }

QString CaptionLine::shownText() const { return QFontMetricsF(m_font).elidedText(m_text, Qt::ElideRight, width()); }

QSize CaptionLine::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // Rounded up, so a caption given its hinted width is not elided over a fraction of a point.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
}

void CaptionLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(Palette::faint);
    const QFontMetricsF metrics(m_font);
    // `drawText` takes the baseline, so the ascent puts the line's top at the widget's top edge.
    painter.drawText(QPointF(0, metrics.ascent()), shownText());
}
