/*
 * Paints a mark and a status word in the monospaced font and asks for just the room they need.
 * setStatus stores the state, from which sizeHint and paintEvent both work through markWidth, so
 * the word is drawn where the size allows for it. A ticker keeps the time that picks the spinner's
 * frame and repaints only while live.
 */
#include "ui/missions/mission_status_head.h"

#include "ui/kit/fonts.h"
#include "ui/kit/spinner.h"
#include "ui/kit/ticker.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double dotSide = 5;
constexpr double dotGap = 7;
// Ticks 80 ms apart give 12.5 frames a second.
constexpr qint64 frameMs = 80;

}

MissionStatusHead::MissionStatusHead(Look look, QWidget* parent)
    : QWidget(parent)
    , m_look(std::move(look))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    followTextSize(this);
    new Ticker(this, frameMs, [this](const QDateTime& now) {
        m_now = now;
        if (m_live)
            update();
    });
}

void MissionStatusHead::setStatus(bool live, const QString& word, const QColor& colour)
{
    // Owners may call this on a timer with the same values; nothing is laid out or painted again
    // then.
    if (live == m_live && word == m_word && colour == m_colour)
        return;
    // A new colour leaves the size as it was, so it needs a repaint but no new layout.
    const bool wider = live != m_live || word != m_word;
    m_live = live;
    m_word = word;
    m_colour = colour;
    if (wider)
        updateGeometry();
    update();
}

double MissionStatusHead::markWidth() const
{
    // Measured from one fixed frame, not the current one, so the word stays put while the spinner
    // turns. At rest the dot takes 5 + 7 = 12, or nothing when the look has no dot.
    if (m_live)
        return QFontMetricsF(monoFont(m_look.size)).horizontalAdvance(Spinner::frame({})) + m_look.spinnerGap;
    return m_look.dot ? dotSide + dotGap : 0;
}

QSize MissionStatusHead::sizeHint() const
{
    const QFontMetricsF metrics(monoFont(m_look.size));
    // Rounded up, so that the last letter isn't cut: 80.2 asks for 81.
    return {int(std::ceil(markWidth() + metrics.horizontalAdvance(m_word))), int(std::ceil(metrics.height()))};
}

void MissionStatusHead::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = monoFont(m_look.size);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double baseline = (height() - metrics.height()) / 2.0 + metrics.ascent();
    if (m_live) {
        painter.setPen(m_look.spinner);
        painter.drawText(QPointF(0, baseline), Spinner::frame(m_now));
    } else if (m_look.dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(QRectF(0, (height() - dotSide) / 2.0, dotSide, dotSide));
    }
    painter.setPen(m_colour);
    painter.drawText(QPointF(markWidth(), baseline), m_word);
}
