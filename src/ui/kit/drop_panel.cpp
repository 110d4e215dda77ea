/*
 * Lays out, paints and drives the rows of one dropdown. The constructor and setQuery filter the
 * items into m_rows, and layOut turns these into slots whose frames count from the top of the
 * scrolled content. listTop and m_scroll shift a slot into the panel for painting, hit tests and
 * rowFrame. Mouse, keyboard and screen reader all choose a row through pick. contentResized asks
 * the owner to measure the panel again, and setRoom brings back the room that limits the list's
 * height. The slots must be rebuilt after every change of m_rows, since heights and scroll limits
 * are read from them.
 */
#include "ui/kit/drop_panel.h"

#include "model/overlays.h"
#include "ui/kit/bare_text_field.h"
#include "ui/kit/drop_list.h"
#include "ui/kit/icons.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr double searchHeight = 36, rowHeight = 30, rowSpacing = 2, listPad = 5, minWidth = 190;
const QColor hairline = Palette::white(0.06);
const QString nothingMatches = QStringLiteral("Nothing matches.");

// Measuring and painting both take their font from here, so the widths sizeHint reserves fit the
// text paintRow draws.
QFont rowFont() { return TypeScale::body.font(); }

// A detail that differs from the title only in letter case, such as "Arial" and "arial", is left
// out. sizeHint and paintRow both ask here, so space is reserved exactly when a detail is painted.
bool showsDetail(const DropItem& item)
{
    return item.detail && item.detail->compare(item.title, Qt::CaseInsensitive) != 0;
}

}

DropPanel::DropPanel(Overlays& state, std::shared_ptr<const DropState> drop, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_drop(std::move(drop))
{
    setMouseTracking(true);
    // The pinned rows are collected once and stay whatever is typed, since setQuery replaces only
    // m_rows.
    for (const DropItem& item : m_drop->items) {
        if (item.pinned)
            m_pinned.append(item);
    }
    if (m_drop->filter) {
        m_search = new QLineEdit(this);
        m_search->setObjectName(QStringLiteral("dropSearch"));
        m_search->setFrame(false);
        m_search->setPlaceholderText(*m_drop->filter);
        m_search->setFont(rowFont());
        setBareTextColours(*m_search);
        m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
        m_search->installEventFilter(this);
        connect(m_search, &QLineEdit::textChanged, this, &DropPanel::setQuery);
    }
    // layOut picks its top padding by whether a search field or pinned rows exist, so both are set
    // up before this point.
    m_rows = DropList::shown(*m_drop, m_query);
    layOut();
}

void DropPanel::setRoom(double room)
{
    if (room == m_room)
        return;
    m_room = room;
    // More room can lower the largest scroll offset. Without the clamp the list could end above
    // the bottom of its viewport.
    m_scroll = std::clamp(m_scroll, 0.0, std::max(0.0, contentHeight() - viewportHeight()));
    updateGeometry();
}

void DropPanel::setQuery(const QString& query)
{
    m_query = query;
    // The highlighted row may not be among the new matches.
    m_hovered.reset();
    m_rows = DropList::shown(*m_drop, m_query);
    m_scroll = 0;
    // The slots have to match the new rows before contentResized goes out, because its receiver
    // asks for sizeHint, which reads them.
    layOut();
    updateGeometry();
    update();
    rowsChanged();
    Q_EMIT contentResized();
}

// Frames get no width here: painting and hit tests take it from the panel's current width, so a
// resize needs no new layout. Without a search field or pinned rows, two plain rows span 5 to 35
// and 37 to 67, and contentHeight gives 72.
void DropPanel::layOut()
{
    m_listSlots.clear();
    double y = m_search || !m_pinned.isEmpty() ? listPad - 2 : listPad;
    bool first = true;
    for (const DropItem& item : m_rows) {
        // Separators show only while nothing is typed, as a filtered list may lack the rows they
        // divide.
        if (item.separatorAbove && m_query.isEmpty()) {
            y += first ? 0 : rowSpacing;
            m_listSlots.append({std::nullopt, QRectF(6, y + 3, 0, 1)});
            y += 7;
            first = false;
        }
        y += first ? 0 : rowSpacing;
        m_listSlots.append({item, QRectF(listPad, y, 0, rowHeight)});
        y += rowHeight;
        first = false;
    }
}

double DropPanel::contentHeight() const
{
    // With no rows, the height of one is kept for the message paintEvent writes there.
    if (m_listSlots.isEmpty())
        return rowHeight + 2 * listPad;
    return m_listSlots.last().frame.bottom() + listPad;
}

double DropPanel::viewportHeight() const { return std::min(contentHeight(), DropList::maxHeight(*m_drop, m_room)); }

// Height of the part that does not scroll. A search field and two pinned rows give 37 + 5 + 64 - 2
// + 4 = 108: the second row ends at 104, 3 of space follow, and the rule fills 107 to 108.
double DropPanel::listTop() const
{
    double top = m_search ? searchHeight + 1 : 0;
    if (!m_pinned.isEmpty())
        top += listPad + double(m_pinned.size()) * (rowHeight + rowSpacing) - rowSpacing + 3 + 1;
    return top;
}

QSize DropPanel::sizeHint() const
{
    // A fixed width is the least one: a row it would cut widens the panel,
    // which the layer keeps inside the window.
    double width = m_drop->width.value_or(minWidth);
    const QFontMetricsF metrics(rowFont());
    // Measures all items rather than the matches, so typing changes the panel's height but not its
    // width. The sum mirrors paintRow: 71 plus the title, and 10 more plus the detail when it
    // shows.
    for (const DropItem& item : m_drop->items) {
        double row = 2 * listPad + 8 + 5 + 10 + metrics.horizontalAdvance(item.title) + 10 + 18 + 10;
        if (showsDetail(item))
            row += 10 + metrics.horizontalAdvance(*item.detail);
        width = std::max(width, std::ceil(row));
    }
    if (m_search && !m_drop->width)
        width =
            std::max(width, std::ceil(13 + scaleFontSize(10) + 8 + metrics.horizontalAdvance(*m_drop->filter) + 13));
    return {int(std::ceil(width)), int(std::ceil(listTop() + viewportHeight()))};
}

void DropPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_search) {
        // The insets of 13 and 8 around the icon also appear in sizeHint and paintEvent and must
        // change together.
        const double icon = scaleFontSize(10);
        m_search->setGeometry(QRectF(13 + icon + 8, 0, width() - 13 - icon - 8 - 13, searchHeight).toRect());
    }
}

void DropPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The field is also the timer's context object, so the call is dropped if the field is
    // destroyed first.
    if (m_search) {
        // On the next turn, once the panel is in place.
        QTimer::singleShot(0, m_search, [search = m_search] { search->setFocus(Qt::OtherFocusReason); });
    }
}

QRectF DropPanel::rowFrame(const QUuid& id) const
{
    const double w = width() - 2 * listPad;
    const double y = listTop();
    if (!m_pinned.isEmpty()) {
        double py = (m_search ? searchHeight + 1 : 0) + listPad;
        for (const DropItem& item : m_pinned) {
            if (item.id == id)
                return QRectF(listPad, py, w, rowHeight);
            py += rowHeight + rowSpacing;
        }
    }
    for (const Slot& slot : m_listSlots) {
        if (slot.item && slot.item->id == id) {
            const QRectF frame(listPad, y + slot.frame.top() - m_scroll, w, rowHeight);
            const QRectF viewport(0, listTop(), width(), viewportHeight());
            // A row only partly in view gives an empty frame here, while rowAt still lets its
            // visible part be clicked.
            return viewport.contains(frame) ? frame : QRectF();
        }
    }
    return {};
}

// The reader's row numbers index this joined list, so accessibleRowCount must equal its length.
QList<DropItem> DropPanel::readRows() const { return m_pinned + m_rows; }

qsizetype DropPanel::accessibleRowCount() const { return m_pinned.size() + m_rows.size(); }

QString DropPanel::accessibleRowText(qsizetype row) const
{
    const DropItem item = readRows().value(row);
    // An empty detail is skipped as well, so the text does not end in a bare comma.
    if (item.detail && item.detail->compare(item.title, Qt::CaseInsensitive) != 0 && !item.detail->isEmpty())
        return item.title + QStringLiteral(", ") + *item.detail;
    return item.title;
}

QRect DropPanel::accessibleRowRect(qsizetype row) const { return rowFrame(readRows().value(row).id).toAlignedRect(); }

QStringList DropPanel::accessibleRowActions(qsizetype row) const
{
    const QList<DropItem> rows = readRows();
    if (row < 0 || row >= rows.size() || rows[row].disabled)
        return {};
    return {QStringLiteral("press")};
}

void DropPanel::accessibleRowAction(qsizetype row, const QString& action)
{
    const QList<DropItem> rows = readRows();
    if (action == QStringLiteral("press") && row >= 0 && row < rows.size() && !rows[row].disabled)
        pick(rows[row]);
}

std::optional<DropItem> DropPanel::rowAt(QPointF point) const
{
    for (const DropItem& item : m_pinned) {
        if (rowFrame(item.id).contains(point))
            return item;
    }
    // Rows scrolled past the list's edge still have frames, which may lie under the pinned rows or
    // the search field. This test keeps them from being hit there.
    const QRectF viewport(0, listTop(), width(), viewportHeight());
    if (!viewport.contains(point))
        return std::nullopt;
    for (const Slot& slot : m_listSlots) {
        if (!slot.item)
            continue;
        const QRectF frame(listPad, listTop() + slot.frame.top() - m_scroll, width() - 2 * listPad, rowHeight);
        if (frame.contains(point))
            return slot.item;
    }
    return std::nullopt;
}

void DropPanel::paintRow(QPainter& painter, const DropItem& item, const QRectF& frame) const
{
    // rowAt returns disabled rows too, so m_hovered can name one, which then gets no highlight.
    const bool highlighted = m_hovered == item.id && !item.disabled;
    if (highlighted)
        Surfaces::fill(painter, frame, 6, hairline);
    const QRectF dot(frame.left() + 8, frame.center().y() - 2.5, 5, 5);
    if (item.checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::bright);
        painter.drawEllipse(dot);
    }
    const QFontMetricsF metrics(rowFont());
    const double titleLeft = dot.right() + 10;
    // Stops 28 short of the usable space. The drawing below adds the 28 back, so a long title is
    // cut 10 before the detail, or 10 before the row's edge when there is none.
    double titleRight = frame.right() - 10 - 18 - 10;
    if (showsDetail(item)) {
        const double detailWidth = metrics.horizontalAdvance(*item.detail);
        painter.setPen(item.detailAccent ? Palette::bright : Palette::faint);
        painter.drawText(QRectF(frame.right() - 10 - detailWidth, frame.top(), detailWidth + 1, frame.height()),
            Qt::AlignVCenter | Qt::AlignLeft, *item.detail);
        titleRight -= detailWidth + 10;
    }
    const QColor title = item.disabled ? Palette::faint : item.checked || highlighted ? Palette::text : Palette::soft;
    painter.setPen(title);
    painter.drawText(QRectF(titleLeft, frame.top(), std::max(0.0, titleRight - titleLeft) + 18 + 10, frame.height()),
        Qt::AlignVCenter | Qt::AlignLeft,
        metrics.elidedText(item.title, Qt::ElideRight, std::max(0.0, titleRight - titleLeft + 28)));
}

void DropPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(rowFont());
    const double w = width();
    auto rule = [&](double y) { painter.fillRect(QRectF(11, y, w - 22, 1), hairline); };
    if (m_search) {
        const double icon = scaleFontSize(10);
        Icons::paint(
            painter, QRectF(13, 0, icon, searchHeight), QStringLiteral("magnifyingglass"), icon, Palette::faint);
        rule(searchHeight);
    }
    if (!m_pinned.isEmpty()) {
        for (const DropItem& item : m_pinned)
            paintRow(painter, item, rowFrame(item.id));
        rule(listTop() - 1);
    }
    const double top = listTop();
    const double viewport = viewportHeight();
    painter.save();
    // Keeps a half-scrolled row from painting over the pinned rows and the search field.
    painter.setClipRect(QRectF(0, top, w, viewport));
    painter.setFont(rowFont());
    if (m_rows.isEmpty()) {
        painter.setPen(Palette::faint);
        painter.drawText(
            QRectF(23, top + listPad, w - 23, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, nothingMatches);
    }
    for (const Slot& slot : m_listSlots) {
        const double y = top + slot.frame.top() - m_scroll;
        if (y + rowHeight < top || y > top + viewport)
            continue;
        if (slot.item)
            paintRow(painter, *slot.item, QRectF(listPad, y, w - 2 * listPad, rowHeight));
        else
            painter.fillRect(QRectF(6, y, w - 12, 1), hairline);
    }
    const double content = contentHeight();
    if (content > viewport) {
        // The scroll indicator.
        const double length = std::max(24.0, viewport * viewport / content);
        // Maps the scroll range onto the track. With a viewport of 200 and content of 400 the bar
        // is 100 long, and the full scroll of 200 moves it down by 100, to the end of the track.
        const double at = top + (viewport - length) * m_scroll / (content - viewport);
        Surfaces::fill(painter, QRectF(w - 5, at + 2, 3, length - 4), 1.5, Palette::white(0.18));
    }
    painter.restore();
}

void DropPanel::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<DropItem> row = rowAt(event->position());
    const std::optional<QUuid> id = row ? std::optional<QUuid>(row->id) : std::nullopt;
    if (id != m_hovered) {
        m_hovered = id;
        update();
    }
}

void DropPanel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered.reset();
    update();
}

void DropPanel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const std::optional<DropItem> row = rowAt(event->position());
    // Remembers the row by id, so the release can tell whether it lands on the row that was
    // pressed.
    m_pressed = row ? std::optional<QUuid>(row->id) : std::nullopt;
}

void DropPanel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const std::optional<DropItem> row = rowAt(event->position());
    const bool same = row && m_pressed == row->id;
    m_pressed.reset();
    if (same && event->button() == Qt::LeftButton && !row->disabled)
        pick(*row);
}

void DropPanel::wheelEvent(QWheelEvent* event)
{
    const double limit = std::max(0.0, contentHeight() - viewportHeight());
    // Pixel deltas are used as they come. An ordinary wheel reports only an angle, and its usual
    // notch of 120 scrolls 60, a little less than two rows.
    const double delta = event->pixelDelta().isNull() ? event->angleDelta().y() / 2.0 : event->pixelDelta().y();
    m_scroll = std::clamp(m_scroll - delta, 0.0, limit);
    update();
    event->accept();
}

bool DropPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The focus stays in the search field while these keys work the list. Returning true keeps
    // them from the field, and other keys go on to edit the text.
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Down:
            moveHighlight(+1);
            return true;
        case Qt::Key_Up:
            moveHighlight(-1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            choose();
            return true;
        case Qt::Key_Escape:
            m_state.setDropdown(nullptr);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DropPanel::moveHighlight(int step)
{
    // Only m_rows is passed, though m_hovered may name a pinned row under the pointer.
    const std::optional<QUuid> next = DropList::move(m_rows, m_hovered, step);
    if (!next)
        return;
    m_hovered = next;
    for (const Slot& slot : m_listSlots) {
        if (slot.item && slot.item->id == *next)
            scrollTo(slot.frame);
    }
    update();
}

void DropPanel::scrollTo(const QRectF& frame)
{
    // The least scroll that shows the row whole.
    const double viewport = viewportHeight();
    // A row above the view gets the first row's top padding, so going back to the first row
    // scrolls to 0. For a row below it, with a bottom of 240 and a viewport of 200, the offset
    // becomes 240 + 5 - 200 = 45.
    if (frame.top() - m_scroll < 0)
        m_scroll = frame.top() - (m_search || !m_pinned.isEmpty() ? listPad - 2 : listPad);
    else if (frame.bottom() - m_scroll > viewport)
        m_scroll = frame.bottom() + listPad - viewport;
    m_scroll = std::clamp(m_scroll, 0.0, std::max(0.0, contentHeight() - viewport));
}

void DropPanel::choose()
{
    // When no row comes back, the dropdown stays open.
    if (const std::optional<DropItem> row = DropList::chosen(m_rows, m_hovered))
        pick(*row);
}

void DropPanel::pick(const DropItem& item)
{
    // The action is copied before closing, so it no longer depends on the item or the dropdown
    // state. Closing comes first so that a dropdown opened by the action is not closed again.
    // Disabled rows are not checked here: the mouse and reader paths do that before calling.
    const std::function<void()> action = item.action;
    m_state.setDropdown(nullptr);
    if (action)
        action();
}
