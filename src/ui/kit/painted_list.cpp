/*
 * Paints a scrolling list onto its viewport from a ListRows, holding each row's top and height in
 * content coordinates and subtracting the scroll value to reach the screen. reload() must follow a
 * change of the rows: it rebuilds the key index, then the layout. layoutRows() measures, sets the
 * scroll range and ends in afterScroll(), which scrolling runs too. The selection is kept by key,
 * with the row number derived from it, so it survives a reload. Pointer state lives in m_pointer,
 * and m_reader is told of reloads and of moves of selection or focus.
 */
#include "ui/kit/painted_list.h"

#include "model/model_clock.h"
#include "model/overlays.h"
#include "ui/kit/drop_menu.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/painted_list_reader_rows.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/text_size.h"
#include "ui/kit/thin_scroll_bar.h"
#include "ui/kit/ticker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

PaintedList::PaintedList(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_pointer(this)
    , m_reader(std::make_unique<PaintedListReaderRows>(this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    useThinScrollBar(verticalScrollBar());
    // A wheel notch scrolls three steps, as in the toolkit's scroll areas.
    verticalScrollBar()->setSingleStep(20);
    connect(&TextSize::shared(), &TextSize::indexChanged, this, [this] {
        // A measured width is never below 0, so -1 makes layoutRows() measure every row again. A
        // new text size can change the heights while the width stays the same.
        m_laidOutWidth = -1;
        layoutRows();
    });
}

PaintedList::~PaintedList() = default;

// The pointer is kept and the list does not take ownership, so the rows must stay alive until
// others, or null, replace them. Null empties the list.
void PaintedList::setRows(ListRows* rows)
{
    m_rows = rows;
    reload();
}

void PaintedList::setMargins(const Margins& margins)
{
    m_margins = margins;
    m_laidOutWidth = -1;
    layoutRows();
}

void PaintedList::reload()
{
    m_rowOfKey.clear();
    const qsizetype rows = m_rows ? m_rows->count() : 0;
    m_rowOfKey.reserve(rows);
    for (qsizetype row = 0; row < rows; ++row) {
        // The first row of a key is the one found by it.
        const QString key = m_rows->key(row);
        if (!key.isEmpty() && !m_rowOfKey.contains(key))
            m_rowOfKey.insert(key, row);
    }
    // The index must be rebuilt by now, as the selected row may have moved. If its key is gone no
    // row is selected, but m_selectedKey stays and finds the row again should a later reload bring
    // it back.
    m_selected = rowOfKey(m_selectedKey);
    m_pointer.forget();
    m_laidOutWidth = -1;
    layoutRows();
    m_reader->reloaded();
}

void PaintedList::layoutRows()
{
    const double width = std::max(0.0, viewport()->width() - m_margins.left - m_margins.right);
    const qsizetype rows = m_rows ? m_rows->count() : 0;
    // The header gets its height before rowsTop() reads it to place the first row.
    if (m_header)
        m_header->resize(viewport()->width(), m_header->sizeHint().height());
    // Rows are measured only for a new width or count, so a change of footer alone skips that
    // cost. Whoever changes heights or the first row's top in another way sets m_laidOutWidth to
    // -1 first.
    if (width != m_laidOutWidth || rows != m_tops.size()) {
        m_laidOutWidth = width;
        m_tops.resize(rows);
        m_heights.resize(rows);
        double y = rowsTop();
        for (qsizetype row = 0; row < rows; ++row) {
            m_tops[row] = y;
            m_heights[row] = m_rows->height(row, width);
            y += m_heights[row] + m_margins.spacing;
        }
    }
    // Spacing follows the last row too. With rows starting at 10, two rows of 40 and a spacing of
    // 4, the tops are 10 and 54 and the rows end at 98.
    const double rowsEnd = m_tops.isEmpty() ? rowsTop() : m_tops.last() + m_heights.last() + m_margins.spacing;
    // Not isVisible(): rows are often set before the list is on screen.
    const bool footer = m_footer && !m_footer->isHidden();
    if (footer)
        m_footer->resize(viewport()->width(), m_footer->sizeHint().height());
    const double contentHeight = rowsEnd + (footer ? m_footer->height() : 0) + m_margins.bottom;
    // The new height is stored here because updateScrollRange() reads it; the signal waits until
    // range and positions are settled.
    const bool changed = contentHeight != std::exchange(m_contentHeight, contentHeight);
    updateScrollRange();
    afterScroll();
    if (changed)
        Q_EMIT contentHeightChanged();
}

void PaintedList::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // A shorter range can pull the scroll value back, which comes round again through
    // scrollContentsBy().
    bar->setRange(0, std::max(0, int(std::ceil(m_contentHeight)) - viewport()->height()));
}

double PaintedList::rowsTop() const
{
    const bool header = m_header && !m_header->isHidden();
    return (header ? m_header->height() : 0) + m_margins.top;
}

// Header and footer are real child widgets of the viewport, not painted, so they have to be moved
// by hand at every scroll.
void PaintedList::placeFooter()
{
    if (m_header)
        m_header->move(0, -verticalScrollBar()->value());
    if (!m_footer)
        return;
    const double rowsEnd = m_tops.isEmpty() ? rowsTop() : m_tops.last() + m_heights.last() + m_margins.spacing;
    m_footer->move(0, int(rowsEnd) - verticalScrollBar()->value());
}

void PaintedList::afterScroll()
{
    placeFooter();
    viewport()->update();
    const std::pair<qsizetype, qsizetype> visible = visibleRange();
    // Scrolling by a few pixels within the same rows repaints but does not signal.
    if (visible != m_visible) {
        m_visible = visible;
        Q_EMIT visibleRangeChanged(visible.first, visible.second);
    }
}

void PaintedList::updateRow(qsizetype row)
{
    if (row >= 0 && row < count())
        viewport()->update(rowRect(row).toAlignedRect());
}

void PaintedList::setFooter(QWidget* footer)
{
    m_footer = footer;
    if (footer)
        footer->setParent(viewport());
    layoutRows();
}

void PaintedList::setHeader(QWidget* header)
{
    m_header = header;
    if (header)
        header->setParent(viewport());
    // The header's height shifts the top of every row, so they are laid out anew. A footer lies
    // below them and needs no such step.
    m_laidOutWidth = -1;
    layoutRows();
}

void PaintedList::anchorAtRow(const QString& id, const QString& key)
{
    if (OverlayLayer* layer = OverlayLayer::of(this)) {
        // The key is looked up each time the anchor is asked for, so it follows the row through
        // scrolling and reloads. It gives no frame once the list is destroyed or the key has gone.
        layer->anchors().attach({id}, viewport(), [list = QPointer(this), key]() -> std::optional<QRectF> {
            const std::optional<qsizetype> row = list ? list->rowOfKey(key) : std::nullopt;
            return row ? std::optional<QRectF>(list->rowRect(*row)) : std::nullopt;
        });
    }
}

void PaintedList::setNow(const QDateTime& now)
{
    m_now = now;
    if (!m_rows)
        return;
    const auto [first, end] = visibleRange();
    for (qsizetype row = first; row < end; ++row) {
        if (hasRow(row) && m_rows->movesWithTime(row))
            updateRow(row);
    }
}

// The same period again leaves the running ticker undisturbed; zero or less stops it.
void PaintedList::tickEvery(qint64 periodMs)
{
    if (periodMs == m_tickMs)
        return;
    m_tickMs = periodMs;
    delete m_ticker;
    m_ticker = periodMs > 0 ? new Ticker(this, periodMs, [this](const QDateTime& now) { setNow(now); }) : nullptr;
}

std::optional<qsizetype> PaintedList::rowAt(QPointF point) const
{
    const double y = point.y() + verticalScrollBar()->value();
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    if (after == m_tops.cbegin())
        return std::nullopt;
    const qsizetype row = std::distance(m_tops.cbegin(), after) - 1;
    // Bottom edges are excluded and the gap between rows belongs to none. With tops 10 and 54 and
    // heights of 40, y = 52 finds row 0, which ends at 50, so the answer is no row.
    if (y >= m_tops[row] + m_heights[row])
        return std::nullopt;
    if (point.x() < m_margins.left || point.x() >= viewport()->width() - m_margins.right)
        return std::nullopt;
    return row;
}

// The row has to exist both in the list and in the rows behind it, as their counts can differ
// between a change and the reload() that follows.
bool PaintedList::hasRow(qsizetype row) const { return m_rows && row >= 0 && row < count() && row < m_rows->count(); }

bool PaintedList::hasRow(qsizetype row, const QString& key) const { return hasRow(row) && m_rows->key(row) == key; }

std::optional<qsizetype> PaintedList::rowOfKey(const QString& key) const
{
    const auto found = m_rowOfKey.constFind(key);
    if (key.isEmpty() || found == m_rowOfKey.cend())
        return std::nullopt;
    return *found;
}

QRectF PaintedList::rowRect(qsizetype row) const
{
    return QRectF(m_margins.left, m_tops[row] - verticalScrollBar()->value(),
        viewport()->width() - m_margins.left - m_margins.right, m_heights[row]);
}

// Gives the range [first, end). With tops 10 and 54, heights of 40 and a scroll of 50 in a view of
// 100, row 0 ends exactly at the top edge and is skipped, giving {1, 2}.
std::pair<qsizetype, qsizetype> PaintedList::visibleRange() const
{
    const double top = verticalScrollBar()->value();
    const double bottom = top + viewport()->height();
    // The first row whose bottom is below the top edge, up to the first whose top is at or below the bottom edge.
    auto first = std::upper_bound(m_tops.cbegin(), m_tops.cend(), top);
    qsizetype from = std::max<qsizetype>(0, std::distance(m_tops.cbegin(), first) - 1);
    if (from < count() && m_tops[from] + m_heights[from] <= top)
        ++from;
    const qsizetype end = std::distance(m_tops.cbegin(), std::lower_bound(m_tops.cbegin(), m_tops.cend(), bottom));
    return {std::min(from, end), end};
}

// Scrolls no further than needed, and not at all for a row in full view. Rounding goes away from
// the view, so a top at -0.4 scrolls up by 1 and leaves no sliver hidden. A row cut off at both
// ends is aligned by its top.
void PaintedList::scrollToRow(qsizetype row)
{
    if (row < 0 || row >= count())
        return;
    const QRectF frame = rowRect(row);
    QScrollBar* bar = verticalScrollBar();
    if (frame.top() < 0)
        bar->setValue(bar->value() + int(std::floor(frame.top())));
    else if (frame.bottom() > viewport()->height())
        bar->setValue(bar->value() + int(std::ceil(frame.bottom() - viewport()->height())));
}

void PaintedList::scrollToKey(const QString& key)
{
    if (const std::optional<qsizetype> row = rowOfKey(key))
        scrollToRow(*row);
}

// Neither scrolls nor emits selectionMoved, unlike select(). A key with no row is remembered and
// takes effect once a reload brings it.
void PaintedList::setSelectedKey(const QString& key)
{
    if (key == m_selectedKey)
        return;
    const std::optional<qsizetype> before = m_selected;
    if (m_selected)
        updateRow(*m_selected);
    const QString beforeKey = std::exchange(m_selectedKey, key);
    m_selected = rowOfKey(key);
    if (m_selected)
        updateRow(*m_selected);
    m_reader->selectionMoved(before, beforeKey);
}

// Reads m_rows unchecked, so callers make sure there are rows first.
bool PaintedList::keyStop(qsizetype row) const
{
    return m_rows->selectable(row) || (m_keysOnPressableRows && m_rows->clickable(row, 0));
}

std::optional<qsizetype> PaintedList::selectableFrom(qsizetype row, int direction) const
{
    for (; row >= 0 && row < count(); row += direction) {
        if (keyStop(row))
            return row;
    }
    return std::nullopt;
}

// Counts rows where the keys may stop, not all rows: from row 2 with a heading at row 3, a step of
// 1 lands on row 4. A step past the end goes as far as it can, and false means nothing moved.
// Without a selection, a step of any size takes the first stop from the top going down, or from
// the bottom going up.
bool PaintedList::moveSelection(int step)
{
    if (step == 0 || !m_rows)
        return false;
    const int direction = step > 0 ? 1 : -1;
    std::optional<qsizetype> target;
    if (!m_selected) {
        target = step > 0 ? selectableFrom(0, 1) : selectableFrom(count() - 1, -1);
    } else {
        qsizetype at = *m_selected;
        for (int left = std::abs(step); left > 0; --left) {
            const std::optional<qsizetype> next = selectableFrom(at + direction, direction);
            if (!next)
                break;
            at = *next;
        }
        if (at != *m_selected)
            target = at;
    }
    if (!target)
        return false;
    select(*target);
    return true;
}

// The key finds the first row that bears it, so for a later row with the same key the number is
// also set directly below.
void PaintedList::select(qsizetype row)
{
    setSelectedKey(m_rows->key(row));
    // A row without a key is still selected until the next reload.
    if (m_selected != row) {
        const std::optional<qsizetype> before = m_selected;
        m_selected = row;
        viewport()->update();
        m_reader->selectionMoved(before, m_selectedKey);
    }
    // The row is brought into view before the signal, so slots find it on screen.
    scrollToRow(row);
    Q_EMIT selectionMoved(row);
}

QSize PaintedList::sizeHint() const { return QSize(320, 480); }

void PaintedList::paintEvent(QPaintEvent* event)
{
    if (!m_rows)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF clip = event->rect();
    const double offset = verticalScrollBar()->value();
    RowPaintContext context;
    context.now = m_now;
    context.textSize = TextSize::shared().index();
    // The first row that reaches into the clip, by its top.
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), clip.top() + offset);
    // The row found may end in the gap above the clip; painting it then costs a little but shows
    // nothing.
    for (qsizetype row = std::max<qsizetype>(0, std::distance(m_tops.cbegin(), after) - 1);
         row < count() && m_tops[row] - offset < clip.bottom(); ++row) {
        context.rect = rowRect(row);
        context.hovered = m_pointer.hovered().row == row;
        context.hoveredPart = context.hovered ? m_pointer.hovered().part : 0;
        context.pressed = m_pointer.pressed().row == row;
        context.selected = m_selected == row;
        // A pen, font or transform set by one row must not carry over to the next.
        painter.save();
        m_rows->paint(painter, row, context);
        painter.restore();
    }
    // Drawn after all rows, so that no neighbour paints over it.
    if (m_selectionRing && m_selected && hasFocus())
        paintKeyFocusRing(painter, rowRect(*m_selected));
}

void PaintedList::setSelectionRing(bool on)
{
    m_selectionRing = on;
    viewport()->update();
}

void PaintedList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutRows();
}

// Painting reads the scroll value itself, so a repaint is enough and no pixels are shifted. The
// tip goes because the row under the pointer has moved.
void PaintedList::scrollContentsBy(int, int)
{
    m_pointer.leaveTip();
    afterScroll();
}

void PaintedList::mouseMoveEvent(QMouseEvent* event)
{
    if (const PaintedListPointer::Spot spot = m_pointer.hoverAt(event->position()); spot.row >= 0)
        Q_EMIT rowHovered(spot.row);
}

void PaintedList::mousePressEvent(QMouseEvent* event)
{
    const PaintedListPointer::Spot spot = m_pointer.spotAt(event->position());
    if (event->button() == Qt::RightButton && spot.row >= 0) {
        QList<DropItem> items = m_rows->menu(spot.row);
        if (!items.isEmpty())
            openRightClickMenu(this, viewport(), event->position(), m_rows->menuId(spot.row), std::move(items));
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_pointer.press(spot);
}

void PaintedList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const PaintedListPointer::Spot spot = m_pointer.spotAt(event->position());
    // Called before the test below so that the pressed state ends wherever the button is let go.
    // The row is activated only if press and release fall on the same row and part.
    const PaintedListPointer::Spot pressed = m_pointer.release();
    if (spot.row < 0 || spot != pressed)
        return;
    // Last: the rows may reload under it.
    m_rows->activate(spot.row, spot.part);
}

void PaintedList::keyPressEvent(QKeyEvent* event)
{
    // Keys with a modifier, other than the keypad's own, are left to the scroll area, as are all
    // keys while keyboard selection is off.
    if (!m_keyboardSelection || !m_rows || event->modifiers() & ~Qt::KeypadModifier) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // One row fewer than is visible keeps some context: with rows 5 to 14 in view, a page is 9
    // steps. It is at least 1, so a very low view still moves.
    const qsizetype page = std::max<qsizetype>(1, m_visible.second - m_visible.first - 1);
    switch (event->key()) {
    case Qt::Key_Down:
        moveSelection(1);
        break;
    case Qt::Key_Up:
        moveSelection(-1);
        break;
    case Qt::Key_PageDown:
        moveSelection(int(page));
        break;
    case Qt::Key_PageUp:
        moveSelection(-int(page));
        break;
    case Qt::Key_Home:
        // The comparison keeps a repeated Home from signalling a move to the row already selected.
        if (const std::optional<qsizetype> row = selectableFrom(0, 1); row && row != m_selected)
            select(*row);
        break;
    case Qt::Key_End:
        if (const std::optional<qsizetype> row = selectableFrom(count() - 1, -1); row && row != m_selected)
            select(*row);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_selected)
            m_rows->activate(*m_selected, 0);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Accepted even when the selection could not move, so Down on the last row does not travel on
    // to the parent.
    event->accept();
}

bool PaintedList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        m_pointer.leave();
    // A list that shows up under a resting pointer lights the row there before any move.
    if (event->type() == QEvent::Enter)
        m_pointer.hoverAt(static_cast<QEnterEvent*>(event)->position());
    return QAbstractScrollArea::viewportEvent(event);
}

void PaintedList::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The ring is painted only while the list has focus, so losing focus has to erase it.
    if (m_selectionRing)
        viewport()->update();
}

void PaintedList::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (m_selectionRing)
        viewport()->update();
    // Only gaining focus is reported here, after the base class has handled the event.
    m_reader->focusRowChanged();
}
