/*
 * Places and paints a list's title line by hand, without a layout. What fits is decided in
 * headline(), worked out afresh from the current width and content, so painting and the two query
 * methods agree. It weighs the title against countsWidth() and available(), which sets aside the
 * trailing view's size hint. The trailing view itself is positioned by placeTrailing(), which runs
 * on a resize, on new content and on that view's own layout requests.
 */
#include "ui/kit/list_header.h"

#include "ui/kit/fonts.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/palette.h"
#include "ui/kit/type_scale.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double listHeaderRowHeight = 22, listHeaderPadX = 8, padTop = 20, padBottom = 12, listHeaderSpacing = 8,
                 titleGap = 10, countGap = 5;

QFont titleFont() { return ListHeading::font(); }
QFont countFont() { return TypeScale::body.font(QFont::DemiBold); }
QFont groupFont() { return TypeScale::detail.font(); }
QString notePrefix() { return QStringLiteral("· "); }

}

ListHeader::ListHeader(Content content, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_trailing(trailing)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (m_trailing) {
        m_trailing->setParent(this);
        // Placed by hand, it is placed again when its own layout changes
        // (a label in it got longer), not only with the header's size.
        m_trailing->installEventFilter(this);
    }
    followTextSize(this);
}

bool ListHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_trailing && event->type() == QEvent::LayoutRequest)
        placeTrailing();
    // The request is only observed here and passed on, so the view still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void ListHeader::setContent(Content content)
{
    m_content = std::move(content);
    placeTrailing();
    // The size hint depends on the content, so the parent layout has to ask for it again; a
    // repaint alone would keep the old geometry.
    updateGeometry();
    update();
}

// Adds up the parts that are present, with a gap between neighbours, and rounds up: parts of 14.2,
// 30 and 50.5 give 14.2 + 5 + 30 + 5 + 50.5 = 104.7, so 105. With no parts it gives 0, which
// headline() takes as no gap after the title.
double ListHeader::countsWidth(bool withNote) const
{
    double width = 0;
    auto add = [&](double w) { width += (width > 0 ? countGap : 0) + w; };
    if (m_content.count)
        add(QFontMetricsF(countFont()).horizontalAdvance(QString::number(*m_content.count)));
    if (!m_content.word.isEmpty())
        add(QFontMetricsF(groupFont()).horizontalAdvance(m_content.word));
    if (withNote && m_content.note)
        add(QFontMetricsF(groupFont()).horizontalAdvance(notePrefix() + *m_content.note));
    return std::ceil(width);
}

// The width left for the title and the counts. At a width of 400 with a trailing view of 60 it is
// 400 - 16 - (60 + 16) = 308. It can be negative in a very narrow header.
double ListHeader::available() const
{
    const double trailing = m_trailing ? m_trailing->sizeHint().width() + listHeaderSpacing + listHeaderSpacing : 0;
    return width() - 2 * listHeaderPadX - trailing;
}

// Tries the whole title with the note first, then drops the note and gives the title what the
// counts leave. With 300 available, a title of 120 and counts of 175 with the note need 120 + 10 +
// 175 = 305, so the note goes; if the counts then take 60, the room is 230 and the title stays
// whole.
ListHeader::Headline ListHeader::headline() const
{
    const QFontMetricsF metrics(titleFont());
    const QString title = m_content.title.toUpper();
    const double titleWidth = std::ceil(metrics.horizontalAdvance(title));
    auto gapFor = [](double counts) { return counts > 0 ? titleGap : 0; };
    const double full = countsWidth(true);
    if (m_content.note && titleWidth + gapFor(full) + full <= available())
        return {title, true};
    const double compact = countsWidth(false);
    const double room = available() - gapFor(compact) - compact;
    // The room is negative when the counts alone overflow, so it is held at 0 before cutting the
    // title.
    return {titleWidth <= room ? title : metrics.elidedText(title, Qt::ElideMiddle, std::max(0.0, room)), false};
}

QString ListHeader::shownTitle() const { return headline().title; }

bool ListHeader::showsNote() const { return headline().note; }

QSize ListHeader::sizeHint() const
{
    // The hint asks for the width at which nothing is cut or dropped, note included.
    const double title = QFontMetricsF(titleFont()).horizontalAdvance(m_content.title.toUpper());
    const double trailing = m_trailing ? m_trailing->sizeHint().width() + 2 * listHeaderSpacing : 0;
    return {int(std::ceil(2 * listHeaderPadX + title + titleGap + countsWidth(true) + trailing)),
        int(padTop + listHeaderRowHeight + padBottom)};
}

// A minimum width of 0 lets a layout squeeze the header below its text; headline() then drops and
// cuts to fit.
QSize ListHeader::minimumSizeHint() const { return {0, int(padTop + listHeaderRowHeight + padBottom)}; }

void ListHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTrailing();
}

void ListHeader::placeTrailing()
{
    if (m_trailing) {
        const QSize hint = m_trailing->sizeHint();
        // Centred on the title's row, not on the whole header: a view 18 high starts at 20 + (22 -
        // 18) / 2 = 22, and one taller than the row reaches into the padding above and below.
        m_trailing->setGeometry(int(width() - listHeaderPadX - hint.width()),
            int(padTop + (listHeaderRowHeight - hint.height()) / 2), hint.width(), hint.height());
    }
}

void ListHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Headline line = headline();
    const QFontMetricsF titleMetrics(titleFont());
    // All texts sit on the first baseline, centred as a line in the 22-point row.
    const double baseline =
        padTop + listHeaderRowHeight / 2 + titleMetrics.ascent() / 2 - titleMetrics.descent() / 2 + 1;
    double x = listHeaderPadX;
    painter.setFont(titleFont());
    painter.setPen(Palette::faint);
    painter.drawText(QPointF(x, baseline), line.title);
    // Advances by the title as drawn, which may be the cut one, rounded up as in headline() so the
    // widths agree.
    x += std::ceil(titleMetrics.horizontalAdvance(line.title)) + titleGap;
    bool first = true;
    // Moves x along with each text, so the calls must run left to right; the same parts and gaps
    // are measured in countsWidth(), and the two have to change together.
    auto draw = [&](const QString& text, const QFont& font, const QColor& colour) {
        x += first ? 0 : countGap;
        first = false;
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QPointF(x, baseline), text);
        x += QFontMetricsF(font).horizontalAdvance(text);
    };
    if (m_content.count)
        draw(QString::number(*m_content.count), countFont(), m_content.highlight ? Palette::bright : Palette::text);
    if (!m_content.word.isEmpty())
        draw(m_content.word, groupFont(), Palette::dim);
    if (line.note)
        draw(notePrefix() + *m_content.note, groupFont(), Palette::faint);
}
