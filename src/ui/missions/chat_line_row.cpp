/*
 * Shows a chat line as a row of text parts, of which the last is cut with "…" to fit and is the
 * one part that can be selected. lastPartLeft() and shownText() work out where that part starts
 * and what is visible of it, and painting, hit tests and copying share them so that columns match
 * the drawn letters. A left press starts a selection and moves extend it; the release runs the
 * click action only if nothing was selected.
 */
#include "ui/missions/chat_line_row.h"

#include "ui/kit/fonts.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A fold row's highlight reaches this far beyond the column's text.
constexpr double foldReach = 8;

}

ChatLineRow::ChatLineRow(Look look, QWidget* parent)
    : QWidget(parent)
    , m_look(std::move(look))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::ClickFocus);
    // The whole text, not the cut one, so a screen reader hears all of it.
    if (!m_look.parts.isEmpty())
        setAccessibleName(m_look.parts.last().text);
    tellAsText(this);
    followTextSize(this);
}

void ChatLineRow::setClick(std::function<void()> action)
{
    m_click = std::move(action);
    setCursor(m_click ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A fold row is pressed; a plain line is read.
    if (m_click)
        tellAsButton(this);
}

double ChatLineRow::lineHeight() const
{
    // The name font counts too, so the row is tall enough for whichever of the two is larger.
    return std::max(QFontMetricsF(monoFont(m_look.size)).height(), QFontMetricsF(chatNameFont()).height());
}

QSize ChatLineRow::sizeHint() const { return {200, int(std::ceil(lineHeight() + 2 * ChatRowLook::padding))}; }

double ChatLineRow::lastPartLeft() const
{
    const QFontMetricsF metrics(monoFont(m_look.size));
    double left = sideInset + m_look.chat.contentLeft();
    // Stops before the last part. Two parts 30 and 50 wide with a gap of 8 put the last one 30 + 8
    // + 50 + 8 = 96 past the content's left edge.
    for (qsizetype i = 0; i + 1 < m_look.parts.size(); ++i)
        left += metrics.horizontalAdvance(m_look.parts[i].text) + m_look.gap;
    return left;
}

QString ChatLineRow::shownText() const
{
    if (m_look.parts.isEmpty())
        return {};
    const QFont font = monoFont(m_look.size);
    const QFontMetricsF metrics(font);
    const double inner = width() - 2 * sideInset;
    // lastPartLeft() counts from the widget's edge and contentRight() from inside the inset, so
    // the inset comes off before they are compared.
    const double left = lastPartLeft() - sideInset;
    double right = m_look.chat.contentRight(inner);
    // Trailing text is kept whole and the last part gives way: a right edge of 500 less 40 for the
    // text and a gap of 8 is 452, and from a left of 100 that leaves 352.
    if (!m_look.trailing.isEmpty())
        right -= metrics.horizontalAdvance(m_look.trailing) + m_look.gap;
    return metrics.elidedText(m_look.parts.last().text, Qt::ElideRight, std::max(0.0, right - left));
}

void ChatLineRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted first so that the text lies over it, and only on rows that can be clicked.
    if (m_click && m_hover)
        Surfaces::fill(painter, QRectF(rect()).adjusted(sideInset - foldReach, 0, foldReach - sideInset, 0), 6,
            Palette::white(0.035));
    const QRectF row(sideInset, ChatRowLook::padding, width() - 2 * sideInset, height() - 2 * ChatRowLook::padding);
    const QFont font = monoFont(m_look.size);
    const QFontMetricsF metrics(font);
    // Centres the letters in the row: height 20, ascent 12 and descent 4 put the baseline 14 down,
    // leaving 2 free above and below.
    const double baseline = row.top() + (row.height() + metrics.ascent() - metrics.descent()) / 2;
    m_look.chat.paint(painter, row, baseline);
    painter.setFont(font);
    double x = row.left() + m_look.chat.contentLeft();
    for (qsizetype i = 0; i + 1 < m_look.parts.size(); ++i) {
        painter.setPen(m_look.parts[i].colour);
        painter.drawText(QPointF(x, baseline), m_look.parts[i].text);
        x += metrics.horizontalAdvance(m_look.parts[i].text) + m_look.gap;
    }
    if (!m_look.trailing.isEmpty()) {
        const double right = row.left() + m_look.chat.contentRight(row.width());
        painter.setPen(Palette::faint);
        painter.drawText(QPointF(right - metrics.horizontalAdvance(m_look.trailing), baseline), m_look.trailing);
    }
    if (!m_look.parts.isEmpty()) {
        // By now x equals lastPartLeft(). A change to the steps in the loop must be made there
        // too, or the selection drifts off the text.
        const QString shown = shownText();
        painter.setPen(m_look.parts.last().colour);
        painter.drawText(QPointF(x, baseline), shown);
        if (const auto columns = m_selection.columnsOf(0, shown.size()))
            PaintedSelection::paint(painter, font, QRectF(x, row.top(), 0, row.height()), shown, *columns);
    }
}

TextSpot ChatLineRow::spotAt(QPointF point) const
{
    // The row has a single line, so the line is 0 throughout and only x matters.
    return {
        0, PaintedSelection::columnAt(QFontMetricsF(monoFont(m_look.size)), shownText(), point.x() - lastPartLeft())};
}

QPointF ChatLineRow::columnPoint(qsizetype column) const
{
    const QFontMetricsF metrics(monoFont(m_look.size));
    // The reverse of spotAt(), at half the row's height. A column past the end gives the end of
    // the visible text.
    return {lastPartLeft() + metrics.horizontalAdvance(shownText().left(column)), height() / 2.0};
}

QString ChatLineRow::selectedText() const
{
    const QString shown = shownText();
    const auto columns = m_selection.columnsOf(0, shown.size());
    if (!columns || m_look.parts.isEmpty())
        return {};
    // With "git commit -m fix" cut to "git com…", columns 4 to 8 include the "…" and copy "commit
    // -m fix", while 4 to 7 copy just "com".
    const QString& whole = m_look.parts.last().text;
    // A selection reaching the "…" of a cut text takes the rest of the whole text.
    if (shown != whole && columns->second == shown.size())
        return whole.mid(columns->first);
    return shown.mid(columns->first, columns->second - columns->first);
}

void ChatLineRow::mousePressEvent(QMouseEvent* event)
{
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

void ChatLineRow::mouseMoveEvent(QMouseEvent* event)
{
    // Needs both a press that began on this row and the button still held.
    if (!m_selecting || !event->buttons().testFlag(Qt::LeftButton))
        return;
    m_selection.extend(spotAt(event->position()));
    update();
}

void ChatLineRow::keyPressEvent(QKeyEvent* event)
{
    // Keys that don't copy go on to the base class, so parents can still handle them.
    if (!PaintedSelection::copyOnKey(event, selectedText()))
        QWidget::keyPressEvent(event);
}

void ChatLineRow::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void ChatLineRow::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

void ChatLineRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_selecting = false;
    // A drag selected text: no click.
    if (!m_selection.isEmpty())
        return;
    // Letting go outside the row calls the click off.
    if (m_click && rect().contains(event->position().toPoint()))
        m_click();
}
